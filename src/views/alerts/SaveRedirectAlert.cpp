/*
 * Asks before a held-back save is written to a different target. The store's redirect signal
 * drives the base class, which uses asks() to check for a redirect on a tab that is still open,
 * build() to name the file and the target, and answer() to send the choice back as a yes or no.
 */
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
    : FollowingAlert(window), m_fileTabs(fileTabs), m_files(files)
{
    follow(&m_fileTabs, &FileTabsState::saveRedirectChanged);
}

bool SaveRedirectAlert::asks() const
{
    const std::optional<FileTabsState::SaveRedirect>& redirect = m_fileTabs.saveRedirect();
    return redirect && m_fileTabs.openFile(redirect->fileId);
}

QMessageBox* SaveRedirectAlert::build()
{
    const FileTabsState::SaveRedirect redirect = *m_fileTabs.saveRedirect();
    const OpenFile file = *m_fileTabs.openFile(redirect.fileId);
    const L10n l10n = L10nEnvironment::of(window());
    // Both values go in with one arg() call, so a "%2" inside a file name is not replaced by the
    // target.
    QMessageBox* box = AlertBox::create(
        window(), l10n.text(QStringLiteral("Save to Another Place?"), QStringLiteral("別の場所に保存しますか？")),
        l10n.text(QStringLiteral("\"%1\" no longer leads to the file this tab opened. Saving now would write to:\n%2"),
                  QStringLiteral("「%1」は、このタブで開いたファイルを指していません。いま保存すると次の場所に書き込まれます:\n%2"))
            .arg(QFileInfo(file.url.toLocalFile()).fileName(), redirect.target));
    box->setIcon(QMessageBox::Warning);
    m_saveThere = box->addButton(l10n.text(QStringLiteral("Save There"), QStringLiteral("そこに保存")), QMessageBox::AcceptRole);
    m_cancel = DialogButtons::addSafeCancel(*box, l10n);
    return box;
}

void SaveRedirectAlert::answer(const QAbstractButton* clicked)
{
    // Runs however the box closes, so Cancel and a close by the store both count as a refusal.
    m_files.answerSaveRedirect(clicked == m_saveThere);
}
