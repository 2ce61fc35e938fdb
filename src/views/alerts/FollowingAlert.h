#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QMessageBox;
class QWidget;

// An alert that a store field asks for: shown while the field holds a question, closed when the field
// is cleared elsewhere, its box built once per question, and the button the user chose (none when the
// box was closed another way, or by the field) handed back. A subclass says when the field asks, builds
// the box and takes the answer.
class FollowingAlert : public QObject {
    Q_OBJECT
public:
    // The alert while it is shown, else none.
    QMessageBox* box() const { return m_box; }

protected:
    explicit FollowingAlert(QWidget* window);

    // Follows the field through its change signal, and shows the alert at once when it already asks.
    template <typename Sender, typename Signal>
    void follow(const Sender* sender, Signal changed)
    {
        connect(sender, changed, this, &FollowingAlert::sync);
        sync();
    }

    QWidget* window() const { return m_window; }
    // Whether the field asks the question now.
    virtual bool asks() const = 0;
    // The alert for the question asked now, with its buttons, not shown yet; the box is the caller's.
    virtual QMessageBox* build() = 0;
    // The box has closed; `clicked` is the button that closed it, if one did.
    virtual void answer(const QAbstractButton* clicked) = 0;

private:
    void sync();

    QWidget* m_window;
    QPointer<QMessageBox> m_box;
};
