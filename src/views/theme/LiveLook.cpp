#include "LiveLook.h"

#include "language/L10nEnvironment.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace {

// The palette a widget's own colours are resolved against: its parent's (or, at the top, the
// application's for its kind), never its own, which holds the colour set last time and would fade
// it again on every change.
QPalette inheritedPalette(const QWidget* widget)
{
    if (const QWidget* parent = widget->parentWidget(); parent && !widget->isWindow())
        return parent->palette();
    return QApplication::palette(widget);
}

}  // namespace

LiveLook::LiveLook(QWidget* widget, std::function<void()> apply)
    : QObject(widget), m_widget(widget), m_apply(std::move(apply))
{
    widget->installEventFilter(this);
    m_apply();
}

void LiveLook::follow(QWidget* widget, std::function<void()> apply)
{
    new LiveLook(widget, std::move(apply));
}

void LiveLook::textColor(QWidget* widget, AppColors::Name name)
{
    follow(widget, [widget, name] { TextColor::apply(widget, AppColors::color(name, inheritedPalette(widget))); });
}

void LiveLook::textColor(QWidget* widget, QPalette::ColorRole role)
{
    follow(widget, [widget, role] { TextColor::apply(widget, inheritedPalette(widget).color(role)); });
}

void LiveLook::symbol(QLabel* label, const QString& symbol, AppColors::Name name, int size)
{
    follow(label, [label, symbol, name, size] {
        label->setPixmap(SymbolIcon::tinted(symbol, AppColors::color(name, inheritedPalette(label)), size,
                                            label->devicePixelRatioF()));
    });
}

void LiveLook::symbol(QAbstractButton* button, const QString& symbol, AppColors::Name name, int size)
{
    follow(button, [button, symbol, name, size] {
        button->setIcon(QIcon(SymbolIcon::tinted(symbol, AppColors::color(name, inheritedPalette(button)), size,
                                                 button->devicePixelRatioF())));
    });
}

void LiveLook::text(QLabel* label, const QString& en, const QString& ja)
{
    follow(label, [label, en, ja] { label->setText(L10nEnvironment::of(label).text(en, ja)); });
}

void LiveLook::text(QAbstractButton* button, const QString& en, const QString& ja)
{
    follow(button, [button, en, ja] { button->setText(L10nEnvironment::of(button).text(en, ja)); });
}

bool LiveLook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::LanguageChange:
        case QEvent::ParentChange:
        case QEvent::Polish:
            m_apply();
            break;
        case QEvent::Show:
            // A widget built before it joined its window, or moved with its parent into another one,
            // learns that window's language and palette here: its own parent did not change.
            if (m_widget->window() != m_shownIn) {
                m_shownIn = m_widget->window();
                m_apply();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
