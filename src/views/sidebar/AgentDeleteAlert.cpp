/*
 * Builds the delete confirmation and wires its answer, leaving it to the caller to show the box.
 * The agent is deleted when the box finishes, and then `done` runs whatever the answer was.
 */
#include "AgentDeleteAlert.h"

#include "AgentCatalog.h"
#include "AlertBox.h"
#include "AppState.h"

#include <QMessageBox>
#include <QPushButton>

QString AgentDeleteAlert::title(const L10n& l10n)
{
    return l10n.text(QStringLiteral("Delete Agent"), QStringLiteral("削除 エージェント"));
}

QString AgentDeleteAlert::message(const Agent& agent)
{
    return QStringLiteral("Delete \"%1\"? The file will be removed from disk.").arg(agent.name);
}

QMessageBox* AgentDeleteAlert::create(QWidget* parent, AppState& state, const Agent& agent, const L10n& l10n,
                                      std::function<void()> done)
{
    QMessageBox* box = AlertBox::create(parent, title(l10n), message(agent));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    QPushButton* cancel = box->addButton(l10n.text(QStringLiteral("Cancel"), QStringLiteral("キャンセル")),
                                         QMessageBox::RejectRole);
    QPushButton* remove = box->addButton(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")),
                                         QMessageBox::DestructiveRole);
    // Cancel takes both Enter and Escape, so deleting needs a deliberate choice.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The agent and the callback are captured by value, because create has long returned when the
    // box is answered.
    QObject::connect(box, &QMessageBox::finished, &state, [box, remove, &state, agent, done] {
        // Compares the button itself, as the result code is no standard button value for buttons
        // added with custom text.
        if (box->clickedButton() == remove)
            state.agentCatalog().deleteAgent(agent);
        if (done)
            done();
    });
    return box;
}
