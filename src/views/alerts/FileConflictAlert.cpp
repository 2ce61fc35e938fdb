#include "alerts/FileConflictAlert.h"

#include "alerts/AlertBox.h"
#include "FileOperations.h"
#include "FileTabsState.h"

#include <QMessageBox>
#include <QPushButton>

FileConflictAlert::FileConflictAlert(FileTabsState& fileTabs, FileOperations& files, QWidget* window)
    : QObject(window), m_fileTabs(fileTabs), m_files(files), m_window(window)
{
    connect(&m_fileTabs, &FileTabsState::fileConflictFileIdChanged, this, &FileConflictAlert::follow);
    follow();
}

void FileConflictAlert::follow()
{
    if (!m_fileTabs.fileConflictFileId()) {
        if (m_box)
            m_box->done(QMessageBox::Cancel);
        return;
    }
    if (m_box)
        return;
    QMessageBox* box = AlertBox::create(
        m_window, QStringLiteral("File Changed on Disk"),
        QStringLiteral("This file has been modified externally. Do you want to reload it and discard your changes?"));
    box->setIcon(QMessageBox::Warning);
    QPushButton* reload = box->addButton(QStringLiteral("Reload"), QMessageBox::AcceptRole);
    QPushButton* keep = box->addButton(QStringLiteral("Keep My Changes"), QMessageBox::RejectRole);
    // Enter keeps the user's text; dropping it takes a deliberate click.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    m_box = box;
    m_reload = reload;
    m_keep = keep;
    connect(box, &QMessageBox::finished, this, [this, box, reload] {
        const bool reloading = box->clickedButton() == reload;
        if (m_box == box) {
            m_box = nullptr;
            m_reload = m_keep = nullptr;
        }
        box->deleteLater();
        // The id is read when the answer comes: the conflict may have moved to another file meanwhile.
        if (reloading) {
            if (const auto fileId = m_fileTabs.fileConflictFileId())
                m_files.reloadFileFromDisk(*fileId);
        }
        m_fileTabs.setFileConflictFileId(std::nullopt);
    });
    box->open();
}
