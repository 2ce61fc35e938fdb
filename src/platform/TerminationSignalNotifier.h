#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM into a signal on the GUI thread, so that a request to end the process from outside
// (a plain kill, a service manager) runs the same orderly quit as closing the window. The handler
// only writes one byte to a pipe; everything else happens when the event loop reads it.
// One instance may exist at a time; it puts the previous handling of SIGTERM back when destroyed.
class TerminationSignalNotifier : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignalNotifier(QObject* parent = nullptr);
    ~TerminationSignalNotifier() override;

    // False when the pipe or the handler could not be set up; SIGTERM then keeps its previous effect.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested();

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};
