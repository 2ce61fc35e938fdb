/*
 * Prompts for the name of a new file or folder and keeps its field in step with the store both
 * ways. follow() builds the dialog when the store starts asking and closes it when the store
 * stops; showKind() sets the wording, also while the dialog is open. Every close ends in the
 * finished handler, which drops the pointers, ends the store's request and, only on Accepted, goes
 * on to the creation.
 */
#include "alerts/FileCreationAlert.h"

#include "controls/DialogButtons.h"
#include "FileOperations.h"
#include "FileTreeState.h"
#include "language/L10nEnvironment.h"
#include "theme/UiFont.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FileCreationAlert::FileCreationAlert(FileTreeState& tree, FileOperations& files, QWidget* window)
    : QObject(window), m_tree(tree), m_files(files), m_window(window)
{
    connect(&tree, &FileTreeState::showingFileCreationAlertChanged, this, &FileCreationAlert::follow);
    connect(&tree, &FileTreeState::fileCreationIsDirectoryChanged, this, &FileCreationAlert::showKind);
    follow();
}

void FileCreationAlert::follow()
{
    if (!m_tree.showingFileCreationAlert()) {
        if (m_box)
            m_box->done(QDialog::Rejected);
        return;
    }
    if (m_box)
        return;
    const L10n l10n = L10nEnvironment::of(m_window);
    auto* box = new QDialog(m_window);
    box->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(box);
    m_title = new QLabel(box);
    m_title->setFont(UiFont::system(13, QFont::DemiBold));
    layout->addWidget(m_title);
    m_nameField = new QLineEdit(m_tree.fileCreationName(), box);
    layout->addWidget(m_nameField);
    m_cancel = DialogButtons::cancel(l10n, box);
    m_create = DialogButtons::confirm(l10n.text(QStringLiteral("Create"), QStringLiteral("作成")), box);
    layout->addLayout(DialogButtons::trailingRow(m_cancel, m_create));
    m_box = box;
    // Needs m_box set first, because showKind() returns early without it.
    showKind();

    FileTreeState& tree = m_tree;
    // textEdited fires for the user's typing but not for setText(), so the store's own changes do
    // not echo back.
    connect(m_nameField, &QLineEdit::textEdited, &tree, &FileTreeState::setFileCreationName);
    connect(&tree, &FileTreeState::fileCreationNameChanged, box, [this] {
        // Typing comes back here as a store change; the comparison skips it, since setText() would
        // move the cursor to the end. The null check covers the time between closing and the
        // actual deletion.
        if (m_nameField && m_nameField->text() != m_tree.fileCreationName())
            m_nameField->setText(m_tree.fileCreationName());
    });
    connect(m_cancel, &QPushButton::clicked, box, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, box, &QDialog::accept);
    connect(box, &QDialog::finished, this, [this, box](int result) {
        if (m_box == box) {
            m_box = nullptr;
            m_title = nullptr;
            m_nameField = nullptr;
            m_create = m_cancel = nullptr;
        }
        box->deleteLater();
        // The request ends before the creation starts. With m_box already empty, a follow() run by
        // this setter has nothing to close.
        m_tree.setShowingFileCreationAlert(false);
        if (result == QDialog::Accepted)
            m_files.confirmFileCreation();
    });
    box->open();
}

void FileCreationAlert::showKind()
{
    if (!m_box)
        return;
    const L10n l10n = L10nEnvironment::of(m_window);
    const bool folder = m_tree.fileCreationIsDirectory();
    const QString title = folder ? l10n.text(QStringLiteral("New Folder"), QStringLiteral("新規フォルダ"))
                                 : l10n.text(QStringLiteral("New File"), QStringLiteral("新規ファイル"));
    m_box->setWindowTitle(title);
    m_title->setText(title);
    m_nameField->setPlaceholderText(folder ? l10n.text(QStringLiteral("Folder name"), QStringLiteral("フォルダ名"))
                                           : l10n.text(QStringLiteral("File name"), QStringLiteral("ファイル名")));
}
