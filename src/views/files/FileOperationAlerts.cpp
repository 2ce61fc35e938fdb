/*
 * Turns a failure recorded in the tree state into a warning box: the change signal leads to a
 * queued call, which takes the alert out of the state, picks a title by its kind and opens the
 * box.
 */
#include "FileOperationAlerts.h"

#include "FileTreeState.h"
#include "language/L10nEnvironment.h"
#include "alerts/AlertBox.h"

#include <QMessageBox>
#include <QWidget>

FileOperationAlerts::FileOperationAlerts(FileTreeState& tree, QWidget* window) : QObject(window), m_tree(tree), m_window(window)
{
    connect(&tree, &FileTreeState::operationAlertChanged, this, &FileOperationAlerts::present, Qt::QueuedConnection);
}

void FileOperationAlerts::present()
{
    const std::optional<FileOperationAlert> alert = m_tree.operationAlert();
    // Several signals may be queued for one alert; the first call takes it and later ones stop
    // here.
    if (!alert)
        return;
    // `alert` is a copy, so its kind and message outlast this reset.
    m_tree.setOperationAlert(std::nullopt);
    QString title;
    switch (alert->kind) {
    case FileOperationAlert::Kind::MoveFailed: title = QStringLiteral("Failed to move items"); break;
    case FileOperationAlert::Kind::TrashFailed: title = QStringLiteral("Failed to move to Trash"); break;
    case FileOperationAlert::Kind::Rename:
        title = L10nEnvironment::of(m_window).text(QStringLiteral("Rename"), QStringLiteral("名前を変更"));
        break;
    case FileOperationAlert::Kind::CopyIncomplete:
        title = L10nEnvironment::of(m_window).text(QStringLiteral("Some items were not copied"),
                                                   QStringLiteral("一部の項目をコピーできませんでした"));
        break;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, m_window);
    box->setTextFormat(Qt::PlainText);
    AlertBox::setMessage(box, alert->message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, so the box lives on the heap and deletes itself when closed.
    box->open();
}
