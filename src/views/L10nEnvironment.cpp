/*
 * Stores the language as a dynamic property on a root widget and finds it again by climbing from a
 * widget through its parents. followSetting() ties that property to the shared setting, and set()
 * announces each real change with an event.
 */
#include "L10nEnvironment.h"

#include "SharedSettingKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {
const char* const kProperty = "brindlowLanguage";

L10n fromSetting()
{
    return L10n::fromStoredText(Settings::shared().value(SharedSettingKeys::appLanguage));
}
}  // namespace

L10n L10nEnvironment::of(const QWidget* widget)
{
    for (const QWidget* current = widget; current; current = current->parentWidget()) {
        const QVariant stored = current->property(kProperty);
        if (stored.isValid())
            return L10n::fromStoredText(stored.toString());
    }
    return L10n();
}

void L10nEnvironment::set(QWidget* root, L10n l10n)
{
    const QVariant previous = root->property(kProperty);
    const QString stored = toRaw(l10n.lang);
    // Setting the same language again sends no event, which spares the tree a needless update.
    if (previous.isValid() && previous.toString() == stored)
        return;
    // Stored before the event goes out, so that handlers calling of() already read the new
    // language.
    root->setProperty(kProperty, stored);
    // A widget passes this event on to all its children, so the whole tree hears of the change.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(root, &change);
}

void L10nEnvironment::followSetting(QWidget* root)
{
    set(root, fromSetting());
    Settings::shared().observe(QLatin1String(SharedSettingKeys::appLanguage.name), root, [root] { set(root, fromSetting()); });
}
