#pragma once

#include "SessionRecord.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QUuid>

class MemoryState;
class SessionActions;
class SessionHistoryReader;
class SessionLauncher;
class SessionTabsState;
class WorkspaceScope;
class HistoryListModel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// Every recorded past session of the workspace scope, narrowed by agent name and to resumable runs and
// grouped by time. A row resumes or forks its session (closing the sheet) or deletes its record; Clear
// All empties the whole history after a confirmation. The list follows the store while the sheet is open.
class SessionHistoryView : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 480;
    static constexpr int sheetHeight = 500;

    // The store's objects the sheet shows and calls.
    struct Store {
        const SessionHistoryReader& history;
        SessionActions& sessionActions;
        MemoryState& memory;
        SessionTabsState& tabs;
        WorkspaceScope& scope;
        SessionLauncher& launcher;
    };

    explicit SessionHistoryView(const Store& store, QWidget* parent = nullptr);

    // The records the sheet lists, newest first: not of an open tab, in the single project's folder
    // (every folder for home and all), with a name containing `filterText` as typed in any letter case,
    // and, with `resumableOnly`, only those that can be resumed.
    static QList<SessionRecord> filteredHistoryRecords(const SessionHistoryReader& history, const SessionTabsState& tabs,
                                                       const WorkspaceScope& scope, const QString& filterText,
                                                       bool resumableOnly);

    QLineEdit* filterField() const { return m_filterField; }
    QCheckBox* resumableOnlyBox() const { return m_resumableOnlyBox; }
    QPushButton* clearAllButton() const { return m_clearAllButton; }
    QToolButton* closeButton() const { return m_closeButton; }
    bool isShowingEmptyState() const;
    // The group labels and their records' ids, as shown.
    const QList<QPair<QString, QList<QUuid>>>& shownGroups() const { return m_shownGroups; }

    void resumeRecord(const SessionRecord& record);
    void forkRecord(const SessionRecord& record);
    // Asks before deleting every record, hidden ones included.
    void confirmClearAll();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Has the list hold what the filter field, the switch, the open tabs and the scope now ask for.
    void updateFilter();
    void refresh();
    // Red while Clear All can be pressed; the palette's disabled text while there is nothing to clear.
    void colourClearAll();
    void showRecordMenu(const SessionRecord& record, QWidget* row, const QPoint& position);

    SessionActions& m_sessionActions;
    MemoryState& m_memory;
    SessionTabsState& m_tabs;
    WorkspaceScope& m_scope;
    SessionLauncher& m_launcher;
    HistoryListModel* m_records;
    QPushButton* m_clearAllButton;
    QToolButton* m_closeButton;
    QLineEdit* m_filterField;
    QCheckBox* m_resumableOnlyBox;
    QStackedWidget* m_content;
    QWidget* m_emptyState;
    QScrollArea* m_list;
    QList<QPair<QString, QList<QUuid>>> m_shownGroups;
};
