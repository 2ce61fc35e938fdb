#include "OrgChartPositions.h"

#include <QCoreApplication>
#include <QPointer>

OrgChartPositions::OrgChartPositions(RuntimeClock& clock, QString filePath, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_file(std::move(filePath)),
      m_saveTimer(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { save(); }))
{
    m_writer.setMaxThreadCount(1);
}

OrgChartPositions::~OrgChartPositions()
{
    m_writer.waitForDone();
}

void OrgChartPositions::load()
{
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    const OrgChartPositionsFile file = m_file;
    QPointer<OrgChartPositions> self(this);
    QThreadPool::globalInstance()->start([file, self] {
        OrgChartPositionsFile::Positions read = file.read();
        QMetaObject::invokeMethod(
            qApp,
            [self, read = std::move(read)] {
                if (!self)
                    return;
                // Places set before the file arrived are newer than the file's.
                for (auto entry = read.cbegin(); entry != read.cend(); ++entry) {
                    if (!self->m_positions.contains(entry.key()))
                        self->m_positions.insert(entry.key(), entry.value());
                }
                self->m_loaded = true;
                emit self->loaded();
                if (self->m_saveWaitsForLoad)
                    self->save();
            },
            Qt::QueuedConnection);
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
    m_writer.waitForDone();
}

void OrgChartPositions::save()
{
    // Writing before the file was read would drop every place the file holds.
    m_saveWaitsForLoad = !m_loaded;
    if (m_saveWaitsForLoad)
        return;
    ++m_savesStarted;
    m_writer.start([file = m_file, snapshot = m_positions] { file.write(snapshot); });
}
