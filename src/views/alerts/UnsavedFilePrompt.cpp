/*
 * Puts a yes-or-no question between a request to close a file tab and the close itself. closeTab()
 * looks the file up, mayClose() decides, and only a yes lets the close reach FileOperations. The
 * decision comes from the asker when one is set, otherwise from a modal box that create() builds
 * and discards() reads.
 */
#include "alerts/UnsavedFilePrompt.h"

#include "controls/DialogButtons.h"
#include "FileOperations.h"
#include "FileTabsState.h"
#include "language/L10nEnvironment.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// One asker for the whole process, shared by mayClose() and setAsker(); it starts empty, which
// selects the dialog.
UnsavedFilePrompt::Asker& customAsker()
{
    static UnsavedFilePrompt::Asker asker;
    return asker;
}

bool askWithDialog(QWidget* parent, const OpenFile& file)
{
    // Although the box has a parent, the pointer deletes it on return, so repeated questions don't
    // pile up under that parent. The answer has to be read before then.
    const std::unique_ptr<QMessageBox> box(UnsavedFilePrompt::create(parent, file, L10nEnvironment::of(parent)));
    box->exec();
    return UnsavedFilePrompt::discards(box.get());
}

}  // namespace

bool UnsavedFilePrompt::mayClose(QWidget* parent, const OpenFile& file)
{
    if (!file.hasChanges)
        return true;
    if (customAsker())
        return customAsker()(parent, file);
    return askWithDialog(parent, file);
}

void UnsavedFilePrompt::closeTab(QWidget* parent, const FileTabsState& fileTabs, FileOperations& operations,
                                 const QUuid& fileId)
{
    // A copy: the question runs its own event loop, in which the store's list may change.
    const QList<OpenFile> files = fileTabs.openFiles();
    const auto file = std::find_if(files.cbegin(), files.cend(), [&fileId](const OpenFile& f) { return f.id == fileId; });
    // An id that is not in the list skips the question and still goes to closeFileTab().
    if (file != files.cend() && !mayClose(parent, *file))
        return;
    operations.closeFileTab(fileId);
}

QMessageBox* UnsavedFilePrompt::create(QWidget* parent, const OpenFile& file, L10n l10n)
{
    const QString name = QFileInfo(file.url.toLocalFile()).fileName();
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(l10n.text(QStringLiteral("Close \"%1\" without saving?"), QStringLiteral("「%1」を保存せずに閉じますか？")).arg(name));
    box->setInformativeText(l10n.text(QStringLiteral("Your unsaved edits to this file will be lost."),
                                      QStringLiteral("このファイルの保存されていない変更は失われます。")));
    box->addButton(l10n.text(QStringLiteral("Close Without Saving"), QStringLiteral("保存せずに閉じる")),
                                          QMessageBox::DestructiveRole);
    // Enter keeps the edits; dropping them takes a deliberate click.
    DialogButtons::addSafeCancel(*box, l10n);
    return box;
}

bool UnsavedFilePrompt::discards(const QMessageBox* box)
{
    QAbstractButton* clicked = box->clickedButton();
    // With no clicked button the edits are kept.
    return clicked && box->buttonRole(clicked) == QMessageBox::DestructiveRole;
}

void UnsavedFilePrompt::setAsker(Asker asker)
{
    customAsker() = std::move(asker);
}
