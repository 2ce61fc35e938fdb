#include "alerts/FileConflictAlert.h"

#include "alerts/AlertBox.h"
#include "AppState.h"
#include "FileTabsState.h"
#include "FileOperations.h"

#include <QMessageBox>
#include <QPushButton>

FileConflictAlert::FileConflictAlert(AppState& store, QWidget* window)
    : QObject(window), m_store(store), m_window(window)
{
    connect(&m_store.fileTabs(), &FileTabsState::fileConflictFileIdChanged, this, &FileConflictAlert::follow);
    follow();
}

void FileConflictAlert::follow()
{
    if (!m_store.fileTabs().fileConflictFileId()) {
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
    box->setDefaultButton(reload);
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
            if (const auto fileId = m_store.fileTabs().fileConflictFileId())
                m_store.files().reloadFileFromDisk(*fileId);
        }
        m_store.fileTabs().setFileConflictFileId(std::nullopt);
    });
    box->open();
}
