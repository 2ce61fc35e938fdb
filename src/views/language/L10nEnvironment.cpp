#include "language/L10nEnvironment.h"

#include "SharedSettingKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {
const char* const kProperty = "brindlowLanguage";
// The language a widget last heard of when it was moved into a tree.
const char* const kHeardProperty = "brindlowHeardLanguage";

// A view built before it joins its window set its texts in the language of no window (English).
// When a widget moves into a tree that speaks another language, it and everything below it hear a
// language change, as they would had the language changed while they were there.
class LanguageCarrier : public QObject {
public:
    using QObject::QObject;

    static void install()
    {
        static LanguageCarrier* carrier = nullptr;
        if (carrier || !QCoreApplication::instance())
            return;
        carrier = new LanguageCarrier(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(carrier);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ParentChange || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->parentWidget())
            return false;
        const QString now = toRaw(L10nEnvironment::of(widget).lang);
        const QVariant heard = widget->property(kHeardProperty);
        const QString before = heard.isValid() ? heard.toString() : toRaw(L10n().lang);
        if (now == before)
            return false;
        widget->setProperty(kHeardProperty, now);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(widget, &change);
        return false;
    }
};

L10n fromSetting()
{
    return L10n::fromSettings();
}
}  // namespace

QLocale L10nEnvironment::locale(const QWidget* widget)
{
    const bool japanese = of(widget).lang == AppLanguage::Ja;
    const QLocale::Language language = japanese ? QLocale::Japanese : QLocale::English;
    const QLocale own;
    if (own.language() == language)
        return own;
    return QLocale(language, japanese ? QLocale::Japan : QLocale::UnitedStates);
}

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
    LanguageCarrier::install();
    // What the tree speaks now, its own setting or one above it: views built before their window had a
    // language made their texts in English, so the window's first English setting changes nothing.
    const AppLanguage before = of(root).lang;
    root->setProperty(kProperty, toRaw(l10n.lang));
    if (before == l10n.lang)
        return;
    // A widget passes this event on to all its children, so the whole tree hears of the change.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(root, &change);
}

void L10nEnvironment::followSetting(QWidget* root)
{
    set(root, fromSetting());
    Settings::shared().observe(QLatin1String(SharedSettingKeys::appLanguage.name), root, [root] { set(root, fromSetting()); });
}
