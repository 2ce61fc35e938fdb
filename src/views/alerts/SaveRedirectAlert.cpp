#include "alerts/SaveRedirectAlert.h"

#include "controls/DialogButtons.h"
#include "alerts/AlertBox.h"
#include "FileOperations.h"
#include "FileTabsState.h"
#include "language/L10nEnvironment.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

SaveRedirectAlert::SaveRedirectAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window)
    : QObject(window), m_fileTabs(fileTabs), m_files(files), m_window(window)
{
    connect(&m_fileTabs, &FileTabsState::saveRedirectChanged, this, &SaveRedirectAlert::follow);
    follow();
}

void SaveRedirectAlert::follow()
{
    const std::optional<FileTabsState::SaveRedirect>& redirect = m_fileTabs.saveRedirect();
    const std::optional<OpenFile> file = redirect ? m_fileTabs.openFile(redirect->fileId) : std::nullopt;
    if (!file) {
        if (m_box)
            m_box->done(QMessageBox::Cancel);
        return;
    }
    if (m_box)
        return;
    const L10n l10n = L10nEnvironment::of(m_window);
    QMessageBox* box = AlertBox::create(
        m_window, l10n.text(QStringLiteral("Save to Another Place?"), QStringLiteral("別の場所に保存しますか？")),
        l10n.text(QStringLiteral("\"%1\" no longer leads to the file this tab opened. Saving now would write to:\n%2"),
                  QStringLiteral("「%1」は、このタブで開いたファイルを指していません。いま保存すると次の場所に書き込まれます:\n%2"))
            .arg(QFileInfo(file->url.toLocalFile()).fileName(), redirect->target));
    box->setIcon(QMessageBox::Warning);
    QPushButton* saveThere = box->addButton(l10n.text(QStringLiteral("Save There"), QStringLiteral("そこに保存")), QMessageBox::AcceptRole);
    QPushButton* cancel = DialogButtons::addSafeCancel(*box, l10n);
    m_box = box;
    m_saveThere = saveThere;
    m_cancel = cancel;
    connect(box, &QMessageBox::finished, this, [this, box, saveThere] {
        const bool saving = box->clickedButton() == saveThere;
        if (m_box == box) {
            m_box = nullptr;
            m_saveThere = m_cancel = nullptr;
        }
        box->deleteLater();
        m_files.answerSaveRedirect(saving);
    });
    box->open();
}
