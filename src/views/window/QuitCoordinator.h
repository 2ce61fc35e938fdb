#pragma once

#include "UnsavedEdits.h"

#include <QObject>
#include <QPointer>

#include <functional>

class AppState;
class RuntimeClock;

// Decides what happens when the application is asked to end, whether by closing the main window, by
// the Quit command or by SIGTERM. Unsaved edits are offered for saving first (the user may cancel);
// then every session tab is closed, which sends each child its stop without waiting for it, and the
// application ends 2 s later so the children can wind down. Without a live session it ends at once.
class QuitCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds sessionStopTime {2000};

    enum class Reply { TerminateNow, TerminateLater, Cancel };
    enum class UnsavedChoice { Save, Discard, Cancel };
    using UnsavedEditsPrompt = std::function<UnsavedChoice(const QList<UnsavedEdits::Item>& items)>;

    explicit QuitCoordinator(RuntimeClock& clock, QObject* parent = nullptr);

    // The store whose sessions and edits a quit takes care of; the main window hands it over once it
    // is on screen. Until then a quit ends the application at once.
    void setStore(AppState* store);
    // Asks the user what to do with unsaved edits. Without one, a quit with unsaved edits is cancelled.
    void setUnsavedEditsPrompt(UnsavedEditsPrompt prompt);

    // Runs the quit. terminate() follows at once for TerminateNow and after the delay for
    // TerminateLater. A request while a quit is already under way answers TerminateLater and does
    // nothing more; one while the user is being asked about unsaved edits is cancelled.
    Reply requestQuit();

    bool isQuitting() const { return m_quitting; }

signals:
    // The application should end now.
    void terminate();

private:
    // False when the user keeps the application running.
    bool settleUnsavedEdits();
    Reply terminateNow();

    RuntimeClock& m_clock;
    QPointer<AppState> m_store;
    UnsavedEditsPrompt m_prompt;
    bool m_quitting = false;
    bool m_prompting = false;
};
