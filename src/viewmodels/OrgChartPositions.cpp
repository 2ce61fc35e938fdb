/*
 * Holds card centres in memory and moves them to and from disk on one worker: load() merges the
 * file into the map, setPosition() changes only memory, and scheduleSave() leads to save(), which
 * is put off until the load has finished.
 */
#include "OrgChartPositions.h"

OrgChartPositions::OrgChartPositions(RuntimeClock& clock, QString filePath, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_file(std::move(filePath)),
      m_saveTimer(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { save(); }))
{
}

OrgChartPositions::~OrgChartPositions() = default;

void OrgChartPositions::load()
{
    if (m_loadStarted)
        return;
    // Set before the read is handed over, so a second call during it starts nothing.
    m_loadStarted = true;
    m_worker.run([this, file = m_file]() -> BackgroundWorker::Finish {
        OrgChartPositionsFile::Positions read = file.read();
        return [this, read = std::move(read)] {
            // Places set before the file arrived are newer than the file's.
            for (auto entry = read.cbegin(); entry != read.cend(); ++entry) {
                if (!m_positions.contains(entry.key()))
                    m_positions.insert(entry.key(), entry.value());
            }
            // Must be set before save() is called, which would otherwise put itself off again.
            m_loaded = true;
            emit loaded();
            if (m_saveWaitsForLoad)
                save();
        };
    });
}

std::optional<QPointF> OrgChartPositions::position(const QString& agentName) const
{
    const auto found = m_positions.constFind(agentName);
    if (found == m_positions.cend())
        return std::nullopt;
    return *found;
}

void OrgChartPositions::setPosition(const QString& agentName, const QPointF& centre)
{
    m_positions.insert(agentName, centre);
}

void OrgChartPositions::scheduleSave()
{
    m_saveTimer->start(kSaveDelay);
}

void OrgChartPositions::waitForWrites()
{
    m_worker.waitForWork();
}

void OrgChartPositions::save()
{
    // Writing before the file was read would drop every place the file holds.
    m_saveWaitsForLoad = !m_loaded;
    if (m_saveWaitsForLoad)
        return;
    ++m_savesStarted;
    // The worker writes its own copy of the map, so places set meanwhile don't reach this write.
    m_worker.run([file = m_file, snapshot = m_positions]() -> BackgroundWorker::Finish {
        file.write(snapshot);
        return {};
    });
}
