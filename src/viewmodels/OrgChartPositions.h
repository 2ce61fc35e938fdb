#pragma once

#include "BackgroundWorker.h"
#include "OrgChartPositionsFile.h"
#include "RuntimeClock.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

// The remembered org-chart card centres by agent name, one cache for the whole app so that the two
// panes' charts never write over each other's places. Read once from its file on a worker; each
// change may schedule a save, which writes the whole cache 0.3 s after the last request, also on a
// worker. Lives on the GUI thread.
class OrgChartPositions : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSaveDelay {300};

    OrgChartPositions(RuntimeClock& clock, QString filePath, QObject* parent = nullptr);
    ~OrgChartPositions() override;

    // Starts reading the file; loaded() follows. Only the first call reads.
    void load();
    bool isLoaded() const { return m_loaded; }

    std::optional<QPointF> position(const QString& agentName) const;
    void setPosition(const QString& agentName, const QPointF& centre);
    // Writes the cache once no further save was asked for within kSaveDelay.
    void scheduleSave();
    // How many saves were handed to the writer, for tests of the debounce.
    int savesStarted() const { return m_savesStarted; }
    // Blocks until every save handed to the writer has finished.
    void waitForWrites();

signals:
    void loaded();

private:
    void save();

    RuntimeClock& m_clock;
    OrgChartPositionsFile m_file;
    OrgChartPositionsFile::Positions m_positions;
    bool m_loadStarted = false;
    bool m_loaded = false;
    bool m_saveWaitsForLoad = false;
    std::unique_ptr<RuntimeTimer> m_saveTimer;
    int m_savesStarted = 0;
    // One thread, so that the file is read before any save and saves reach it in the order they were made.
    BackgroundWorker m_worker;
};
