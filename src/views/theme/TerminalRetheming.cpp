/*
 * Funnels setting and palette changes into one zero-delay timer, whose turn of the event loop
 * calls the callback once.
 */
#include "TerminalRetheming.h"

#include "AppearanceController.h"
#include "SharedSettingKeys.h"

#include <QTimer>

TerminalRetheming::TerminalRetheming(AppearanceController* appearance, std::function<void()> retheme, QObject* parent)
    : QObject(parent), m_retheme(std::move(retheme))
{
    for (const auto* key : {&SharedSettingKeys::appearanceMode, &SharedSettingKeys::terminalColorScheme})
        Settings::shared().observe(QLatin1String(key->name), this, [this] { schedule(); });
    if (appearance)
        connect(appearance, &AppearanceController::paletteApplied, this, &TerminalRetheming::schedule);
}

void TerminalRetheming::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the callback runs, so a change the callback itself sets off schedules
        // another round instead of being dropped.
        m_pending = false;
        if (m_retheme)
            m_retheme();
    });
}
