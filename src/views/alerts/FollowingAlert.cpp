/*
 * Keeps at most one box open for a store's question: sync() opens it, or closes it once the
 * question is gone, and finished leads to answer().
 */
#include "alerts/FollowingAlert.h"

#include <QMessageBox>

FollowingAlert::FollowingAlert(QWidget* window) : QObject(window), m_window(window)
{
}

void FollowingAlert::sync()
{
    if (!asks()) {
        if (m_box)
            m_box->done(QMessageBox::Cancel);
        return;
    }
    if (m_box)
        return;
    QMessageBox* box = build();
    m_box = box;
    connect(box, &QMessageBox::finished, this, [this, box] {
        const QAbstractButton* clicked = box->clickedButton();
        // Emptied before answer(), whose store changes may call sync() again.
        if (m_box == box)
            m_box = nullptr;
        box->deleteLater();
        answer(clicked);
    });
    box->open();
}
