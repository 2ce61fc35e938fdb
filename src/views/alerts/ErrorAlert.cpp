/*
 * Mirrors the store's error message in one alert at a time: follow() opens, updates or closes the
 * box, and closing the box clears the message.
 */
#include "alerts/ErrorAlert.h"

#include "alerts/AlertBox.h"
#include "WindowState.h"

#include <QMessageBox>
#include <QPushButton>

ErrorAlert::ErrorAlert(WindowState& state, QWidget* window) : QObject(window), m_state(state), m_window(window)
{
    connect(&m_state, &WindowState::errorMessageChanged, this, &ErrorAlert::follow);
    follow();
}

void ErrorAlert::follow()
{
    const std::optional<QString>& message = m_state.errorMessage();
    if (!message) {
        if (m_box)
            m_box->done(QMessageBox::Ok);
        return;
    }
    // A second error while the box is open replaces its text, so alerts do not stack up.
    if (m_box) {
        AlertBox::setMessage(m_box, *message);
        return;
    }
    QMessageBox* box = AlertBox::create(m_window, QStringLiteral("Error"), *message);
    box->setIcon(QMessageBox::Warning);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    m_box = box;
    connect(box, &QMessageBox::finished, this, [this, box] {
        // Emptied before the store is cleared, so a follow() set off by that finds no box to close
        // again.
        if (m_box == box)
            m_box = nullptr;
        box->deleteLater();
        m_state.setErrorMessage(std::nullopt);
    });
    box->open();
}
