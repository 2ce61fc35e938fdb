#include "alerts/FileConflictAlert.h"

#include "alerts/AlertBox.h"
#include "FileOperations.h"
#include "FileTabsState.h"

#include <QMessageBox>
#include <QPushButton>

FileConflictAlert::FileConflictAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window)
    : FollowingAlert(window), m_fileTabs(fileTabs), m_files(files)
{
    follow(&m_fileTabs, &FileTabsState::fileConflictFileIdChanged);
}

bool FileConflictAlert::asks() const
{
    return m_fileTabs.fileConflictFileId().has_value();
}

QMessageBox* FileConflictAlert::build()
{
    QMessageBox* box = AlertBox::create(
        window(), QStringLiteral("File Changed on Disk"),
        QStringLiteral("This file has been modified externally. Do you want to reload it and discard your changes?"));
    box->setIcon(QMessageBox::Warning);
    m_reload = box->addButton(QStringLiteral("Reload"), QMessageBox::AcceptRole);
    m_keep = box->addButton(QStringLiteral("Keep My Changes"), QMessageBox::RejectRole);
    // Enter keeps the user's text; dropping it takes a deliberate click.
    box->setDefaultButton(static_cast<QPushButton*>(m_keep));
    box->setEscapeButton(m_keep);
    return box;
}

void FileConflictAlert::answer(const QAbstractButton* clicked)
{
    // The id is read when the answer comes: the conflict may have moved to another file meanwhile.
    if (clicked == m_reload) {
        if (const auto fileId = m_fileTabs.fileConflictFileId())
            m_files.reloadFileFromDisk(*fileId);
    }
    m_fileTabs.setFileConflictFileId(std::nullopt);
}
