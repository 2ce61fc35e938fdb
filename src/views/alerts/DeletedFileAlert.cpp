/*
 * Asks what to do with an open tab once the store names it as deleted on disk. The store's signal
 * runs the base class's sync(), which checks asks(), takes the box from build() and passes the
 * clicked button to answer(). build() records the tab's id and the buttons, and answer() works
 * from those records.
 */
#include "alerts/DeletedFileAlert.h"

#include "alerts/AlertBox.h"
#include "FileOperations.h"
#include "FileTabsState.h"
#include "language/L10nEnvironment.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

DeletedFileAlert::DeletedFileAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window)
    : FollowingAlert(window), m_fileTabs(fileTabs), m_files(files)
{
    // Called from this constructor, not the base's: it may run asks() and build() at once, and
    // both need this class's overrides and references.
    follow(&m_fileTabs, &FileTabsState::deletedFileIdChanged);
}

bool DeletedFileAlert::asks() const
{
    const std::optional<QUuid> fileId = m_fileTabs.deletedFileId();
    return fileId && m_fileTabs.openFile(*fileId);
}

QMessageBox* DeletedFileAlert::build()
{
    // Both dereferences rely on asks() having just returned true in sync().
    const OpenFile file = *m_fileTabs.openFile(*m_fileTabs.deletedFileId());
    const L10n l10n = L10nEnvironment::of(window());
    const QString name = QFileInfo(file.url.toLocalFile()).fileName();
    QMessageBox* box = AlertBox::create(
        window(), l10n.text(QStringLiteral("File Deleted on Disk"), QStringLiteral("ファイルがディスク上で削除されました")),
        l10n.text(QStringLiteral("\"%1\" was deleted while this tab held unsaved edits. Your text is still here: save it "
                                 "to write the file again, or close the tab to let it go."),
                  QStringLiteral("「%1」は、このタブに保存されていない変更があるうちに削除されました。テキストはタブに残っています。"
                                 "保存するとファイルをもう一度書き込み、タブを閉じるとテキストは破棄されます。"))
            .arg(name));
    box->setIcon(QMessageBox::Warning);
    QPushButton* save = box->addButton(l10n.text(QStringLiteral("Save"), QStringLiteral("保存")), QMessageBox::AcceptRole);
    QPushButton* close = box->addButton(l10n.text(QStringLiteral("Close Tab"), QStringLiteral("タブを閉じる")), QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(l10n.text(QStringLiteral("Keep Editing"), QStringLiteral("編集を続ける")), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(keep);
    m_save = save;
    m_close = close;
    m_keep = keep;
    m_shownId = file.id;
    return box;
}

void DeletedFileAlert::answer(const QAbstractButton* clicked)
{
    const QUuid shownId = m_shownId;
    // Cleared only while the store still names this tab: if the alert asked about tab A and the
    // store now names B, B's question stays.
    if (m_fileTabs.deletedFileId() == shownId)
        m_fileTabs.setDeletedFileId(std::nullopt);
    // The tab may have been closed while the alert was up; then there is nothing to save or close.
    if (!m_fileTabs.openFile(shownId))
        return;
    if (clicked == m_save)
        m_files.saveFile(shownId);
    else if (clicked == m_close)
        m_files.closeFileTab(shownId);
}
