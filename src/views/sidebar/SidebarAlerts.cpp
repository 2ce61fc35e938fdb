/*
 * Asks for confirmation before an agent, a skill or a schedule is deleted. Filling one of the
 * three fields in SidebarState emits a change signal, which opens the matching alert through
 * present(). Delete reads the field again and passes its item on; closing the alert then empties
 * the field. That order matters, since a field emptied first would leave nothing to delete.
 * Emptying it may signal a change too, which the handlers ignore because they find no item.
 */
#include "SidebarAlerts.h"

#include "controls/DialogButtons.h"
#include "alerts/AlertBox.h"
#include "AgentSchedule.h"
#include "language/L10nEnvironment.h"
#include "ScheduleActions.h"
#include "lists/SidebarState.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"

#include <QMessageBox>
#include <QPushButton>

SidebarAlerts::SidebarAlerts(WorkingCopies& copies, DefinitionEditing& editing, Catalogues& catalogues,
                             ScheduleActions& schedules, SidebarState& sidebar, QWidget* host)
    : QObject(host),
      m_copies(copies),
      m_editing(editing),
      m_catalogues(catalogues),
      m_schedules(schedules),
      m_sidebar(sidebar), m_host(host)
{
    // The signal may report a field being filled or emptied, and the check lets just the first
    // open an alert. Without it, clearing after an alert would lead to reading an empty optional.
    connect(&m_sidebar, &SidebarState::agentToDeleteChanged, this, [this] {
        if (m_sidebar.agentToDelete())
            presentAgentDeletion();
    });
    connect(&m_sidebar, &SidebarState::skillToDeleteChanged, this, [this] {
        if (m_sidebar.skillToDelete())
            presentSkillDeletion();
    });
    connect(&m_sidebar, &SidebarState::scheduleToDeleteChanged, this, [this] {
        if (m_sidebar.scheduleToDelete())
            presentScheduleDeletion();
    });
}

// A Kind without a case here would leave `item` empty and give a title that ends after the space,
// so a new Kind needs its own case.
QString SidebarAlerts::deletionTitle(Kind kind, const L10n& l10n)
{
    QString item;
    switch (kind) {
    case Kind::Agent: item = l10n.text(QStringLiteral("Agent"), QStringLiteral("エージェント")); break;
    case Kind::Skill: item = l10n.text(QStringLiteral("Skill"), QStringLiteral("スキル")); break;
    case Kind::Schedule: item = l10n.text(QStringLiteral("Schedule"), QStringLiteral("スケジュール")); break;
    }
    return l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")) + QLatin1Char(' ') + item;
}

QString SidebarAlerts::agentDeletionMessage(const QString& agentName)
{
    // The name goes in through a single arg() call, so a "%1" inside a name is shown as it is and
    // not replaced.
    return QStringLiteral("Delete \"%1\"? The file will be removed from disk.").arg(agentName);
}

QString SidebarAlerts::skillDeletionMessage(const QString& skillName)
{
    return QStringLiteral("Delete \"%1\"? The directory will be removed from disk.").arg(skillName);
}

QString SidebarAlerts::scheduleDeletionMessage(const QString& agentName)
{
    return QStringLiteral("Delete schedule for \"%1\"?").arg(agentName);
}

QString SidebarAlerts::unsavedEditsNote()
{
    return QStringLiteral("Its unsaved edits will be lost.");
}

// Needs agentToDelete() to hold an agent, as it is read without a check. The same holds for the
// skill and schedule versions below.
void SidebarAlerts::presentAgentDeletion()
{
    const std::optional<Agent>& agent = m_sidebar.agentToDelete();
    // The editor is matched by file path. An agent without a path is left out, because its empty
    // path would otherwise equal that of an editor with no file. With "/a/x.md" open and changed,
    // deleting the agent at "/a/y.md" adds no note on the editor's account.
    const bool editorHoldsEdits = m_copies.agentEditorHasChanges() && !agent->filePath.isEmpty()
        && m_editing.agentEditorFilePath() == agent->filePath;
    // The inspector works on a copy of an agent, so it is matched by id and not by path.
    const bool inspectorHoldsEdits = m_editing.agentHasChanges() && m_copies.editingAgent()
        && m_copies.editingAgent()->id == agent->id;
    QString message = agentDeletionMessage(agent->name);
    if (editorHoldsEdits || inspectorHoldsEdits)
        message += QLatin1Char(' ') + unsavedEditsNote();
    present(deletionTitle(Kind::Agent, L10nEnvironment::of(m_host)), message,
            [this] {
                // Copied out of the field, so the agent stays intact for the whole call even if
                // the field changes during the deletion.
                if (const std::optional<Agent> held = m_sidebar.agentToDelete())
                    m_editing.deleteAgent(*held);
            },
            [this] { m_sidebar.setAgentToDelete(std::nullopt); });
}

void SidebarAlerts::presentSkillDeletion()
{
    const std::optional<Skill>& skill = m_sidebar.skillToDelete();
    present(deletionTitle(Kind::Skill, L10nEnvironment::of(m_host)), skillDeletionMessage(skill->name),
            [this] {
                if (const std::optional<Skill> held = m_sidebar.skillToDelete())
                    m_catalogues.deleteSkill(*held);
            },
            [this] { m_sidebar.setSkillToDelete(std::nullopt); });
}

void SidebarAlerts::presentScheduleDeletion()
{
    const std::optional<AgentSchedule>& schedule = m_sidebar.scheduleToDelete();
    present(deletionTitle(Kind::Schedule, L10nEnvironment::of(m_host)), scheduleDeletionMessage(schedule->agentName),
            [this] {
                if (const std::optional<AgentSchedule> held = m_sidebar.scheduleToDelete())
                    m_schedules.deleteSchedule(held->id);
            },
            [this] { m_sidebar.setScheduleToDelete(std::nullopt); });
}

// Null before the first alert, and null again once a closed one has been destroyed, since the
// pointer is a QPointer and the box deletes itself.
QMessageBox* SidebarAlerts::box() const
{
    return m_box;
}

void SidebarAlerts::present(const QString& title, const QString& message, std::function<void()> confirm,
                            std::function<void()> clear)
{
    const L10n l10n = L10nEnvironment::of(m_host);
    QMessageBox* box = AlertBox::create(m_host, title, message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    DialogButtons::addSafeCancel(*box, l10n);
    QPushButton* remove =
        box->addButton(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), QMessageBox::DestructiveRole);
    // A button added by role has no standard button value to test for, so the clicked one is
    // compared by pointer. QMessageBox emits buttonClicked before finished, which is what lets
    // `confirm` run while the field is still filled.
    connect(box, &QMessageBox::buttonClicked, this, [remove, confirm](QAbstractButton* button) {
        if (button == remove)
            confirm();
    });
    // finished comes with Delete, Cancel and Escape alike, so the field is emptied on all of these
    // ways out.
    connect(box, &QMessageBox::finished, &m_sidebar, std::move(clear));
    m_box = box;
    // open() returns at once and the answer arrives through the signals above, so callers must not
    // expect a decision when present() returns.
    box->open();
}
