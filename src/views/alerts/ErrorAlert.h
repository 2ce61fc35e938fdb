#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class WindowState;
class QWidget;

// The "Error" alert of the main window: shown while the store holds an error message, with that
// message; closing it in any way clears the message, so the next error shows it again.
class ErrorAlert : public QObject {
    Q_OBJECT
public:
    ErrorAlert(WindowState& state, QWidget* window);

    // The alert while it is shown, else none.
    QMessageBox* box() const { return m_box; }

private:
    void follow();

    WindowState& m_state;
    QWidget* m_window;
    QPointer<QMessageBox> m_box;
};
