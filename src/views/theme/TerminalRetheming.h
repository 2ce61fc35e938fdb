#pragma once

#include <QObject>

#include <functional>

class AppearanceController;

// Re-colours the session terminals when what their colours follow changes: the "appearanceMode" or
// "terminalColorScheme" setting, or the applied palette (in the "system" mode, the desktop's
// preference). Changes that arrive together re-colour once, on the next turn of the event loop;
// nothing is re-coloured for the values found at the start.
class TerminalRetheming : public QObject {
    Q_OBJECT
public:
    // `retheme` re-colours every open terminal (the process manager's updateTheme()).
    TerminalRetheming(AppearanceController* appearance, std::function<void()> retheme, QObject* parent = nullptr);

private:
    void schedule();

    std::function<void()> m_retheme;
    bool m_pending = false;
};
