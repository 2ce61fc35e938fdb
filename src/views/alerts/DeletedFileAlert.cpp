#include "alerts/DeletedFileAlert.h"

#include "alerts/AlertBox.h"
#include "FileOperations.h"
#include "FileTabsState.h"
#include "language/L10nEnvironment.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

DeletedFileAlert::DeletedFileAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window)
    : QObject(window), m_fileTabs(fileTabs), m_files(files), m_window(window)
{
    connect(&m_fileTabs, &FileTabsState::deletedFileIdChanged, this, &DeletedFileAlert::follow);
    follow();
}

void DeletedFileAlert::follow()
{
    const std::optional<QUuid> fileId = m_fileTabs.deletedFileId();
    const std::optional<OpenFile> file = fileId ? m_fileTabs.openFile(*fileId) : std::nullopt;
    if (!file) {
        if (m_box)
            m_box->done(QMessageBox::Cancel);
        return;
    }
    if (m_box)
        return;
    const L10n l10n = L10nEnvironment::of(m_window);
    const QString name = QFileInfo(file->url.toLocalFile()).fileName();
    QMessageBox* box = AlertBox::create(
        m_window, l10n.text(QStringLiteral("File Deleted on Disk"), QStringLiteral("ファイルがディスク上で削除されました")),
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
    m_box = box;
    m_save = save;
    m_close = close;
    m_keep = keep;
    const QUuid shownId = file->id;
    connect(box, &QMessageBox::finished, this, [this, box, save, close, shownId] {
        const QAbstractButton* clicked = box->clickedButton();
        if (m_box == box) {
            m_box = nullptr;
            m_save = m_close = m_keep = nullptr;
        }
        box->deleteLater();
        if (m_fileTabs.deletedFileId() == shownId)
            m_fileTabs.setDeletedFileId(std::nullopt);
        if (!m_fileTabs.openFile(shownId))
            return;
        if (clicked == save)
            m_files.saveFile(shownId);
        else if (clicked == close)
            m_files.closeFileTab(shownId);
    });
    box->open();
}
