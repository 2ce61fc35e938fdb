#pragma once

#include "L10n.h"

#include <QObject>
#include <QPointer>

#include <functional>

class Catalogues;
class DefinitionEditing;
class ScheduleActions;
class WorkingCopies;
class QMessageBox;
class QWidget;
class SidebarState;

// Presents the sidebar's deletion confirmations. A row's Delete only puts the item into its field of
// SidebarState; the alert lives as long as the field holds it, and every way of leaving it empties the
// field. Delete hands the held item to the store; Cancel deletes nothing.
class SidebarAlerts : public QObject {
    Q_OBJECT
public:
    enum class Kind { Agent, Skill, Schedule };

    SidebarAlerts(WorkingCopies& copies, DefinitionEditing& editing, Catalogues& catalogues, ScheduleActions& schedules,
                  SidebarState& sidebar, QWidget* host);

    // "Delete Agent" / "削除 エージェント": the two words joined by one space in either language.
    static QString deletionTitle(Kind kind, const L10n& l10n);
    // The confirmation's sentence, in English whatever the interface language.
    static QString agentDeletionMessage(const QString& agentName);
    // Added to an agent's confirmation while the editor or the inspector holds unsaved edits of it.
    static QString unsavedEditsNote();
    static QString skillDeletionMessage(const QString& skillName);
    static QString scheduleDeletionMessage(const QString& agentName);

    // agentToDelete
    void presentAgentDeletion();
    // skillToDelete
    void presentSkillDeletion();
    // scheduleToDelete
    void presentScheduleDeletion();

    // The alert on screen, if any.
    QMessageBox* box() const;

private:
    // Asks with Cancel and Delete; `confirm` runs on Delete, then `clear` runs whichever way it closes.
    void present(const QString& title, const QString& message, std::function<void()> confirm,
                 std::function<void()> clear);

    WorkingCopies& m_copies;
    DefinitionEditing& m_editing;
    Catalogues& m_catalogues;
    ScheduleActions& m_schedules;
    SidebarState& m_sidebar;
    QWidget* m_host;
    QPointer<QMessageBox> m_box;
};
