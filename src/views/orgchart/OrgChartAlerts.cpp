/*
 * Asks the user to confirm a risky change to the agents and passes it to Catalogues only when the
 * confirming button is clicked. Each confirm method builds its text with a static message function
 * and gives present() that text and a callback holding the change. The box opens without blocking,
 * so the confirm methods return before there is an answer.
 */
#include "OrgChartAlerts.h"

#include "alerts/AlertBox.h"
#include "Catalogues.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

}  // namespace

// The host is both this object's parent and the parent widget for the boxes, so this object is
// deleted along with it.
OrgChartAlerts::OrgChartAlerts(Catalogues& catalogues, QWidget* host)
    : QObject(host), m_catalogues(catalogues), m_host(host)
{
}

QString OrgChartAlerts::deletionMessage(const Agent& agent)
{
    return QStringLiteral("Delete ") + quoted(agent.name) + QStringLiteral("? The agent file will be removed from disk.");
}

QString OrgChartAlerts::crossScopeMessage(const Agent& parent, const Agent& child)
{
    // The words user and project are fixed text and nothing here checks them, so callers must pass
    // a user agent as parent and a project agent as child.
    return quoted(parent.name) + QStringLiteral(" (user) \u2192 ") + quoted(child.name) + QStringLiteral(" (project)")
        + QStringLiteral("\n\nThis relationship only works in the current project. The user agent won't find this "
                         "child in other projects.");
}

QString OrgChartAlerts::crossProjectMessage(const Agent& parent, const Agent& child)
{
    // An agent without a source project name shows as a question mark: a parent in web and a child
    // with none read as (web) and (?).
    const auto project = [](const Agent& agent) { return agent.sourceProjectName.value_or(QStringLiteral("?")); };
    return quoted(parent.name) + QStringLiteral(" (") + project(parent) + QStringLiteral(") \u2192 ") + quoted(child.name)
        + QStringLiteral(" (") + project(child) + QStringLiteral(")")
        + QStringLiteral("\n\nThese agents are in different projects. Claude Code won't find the child agent when "
                         "running from either project.");
}

void OrgChartAlerts::confirmDeletion(const Agent& agent)
{
    // The agent is captured by value because the callback runs after this method has returned.
    present(QStringLiteral("Delete Agent"), deletionMessage(agent), QStringLiteral("Delete"), true,
            [this, agent] { m_catalogues.deleteAgent(agent); });
}

void OrgChartAlerts::confirmCrossScopeRelation(const Agent& parent, const Agent& child)
{
    present(QStringLiteral("Cross-Scope Relationship"), crossScopeMessage(parent, child), QStringLiteral("Create"),
            false, [this, parent, child] { m_catalogues.addAgentRelation(parent, child.name); });
}

void OrgChartAlerts::confirmCrossProjectRelation(const Agent& parent, const Agent& child)
{
    present(QStringLiteral("Cross-Project Relationship"), crossProjectMessage(parent, child),
            QStringLiteral("Create"), false, [this, parent, child] { m_catalogues.addAgentRelation(parent, child.name); });
}

void OrgChartAlerts::present(const QString& title, const QString& message, const QString& confirmText,
                             bool destructive, std::function<void()> confirm)
{
    // One question at a time: an unanswered box is closed, which counts as Cancel, so its change
    // is dropped.
    if (m_box)
        m_box->close();
    QMessageBox* box = AlertBox::create(m_host, title, message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* accept =
        box->addButton(confirmText, destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    // Cancel answers both Enter and Escape, so a stray key press changes nothing.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The signal comes for Cancel as well, hence the comparison with the confirming button.
    connect(box, &QMessageBox::buttonClicked, this, [accept, confirm = std::move(confirm)](QAbstractButton* button) {
        if (button == accept)
            confirm();
    });
    m_box = box;
    box->open();
}
