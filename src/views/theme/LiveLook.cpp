#include "LiveLook.h"

#include "L10nEnvironment.h"
#include "SymbolIcon.h"
#include "TextColor.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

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
    follow(widget, [widget, name] { TextColor::apply(widget, AppColors::color(name, widget)); });
}

void LiveLook::symbol(QLabel* label, const QString& symbol, AppColors::Name name, int size)
{
    follow(label, [label, symbol, name, size] {
        label->setPixmap(SymbolIcon::tinted(symbol, AppColors::color(name, label), size, label->devicePixelRatioF()));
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
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
