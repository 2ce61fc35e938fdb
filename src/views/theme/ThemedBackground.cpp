#include "ThemedBackground.h"

#include "AppColors.h"
#include "SharedSettingKeys.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

ThemedBackground::ThemedBackground(QWidget* widget, ColorProvider provider)
    : QObject(widget), m_widget(widget), m_provider(std::move(provider))
{
    widget->installEventFilter(this);
    // Both settings decide the claude theme; the palette change of the appearance arrives by itself.
    for (const auto* key : {&SharedSettingKeys::appearanceMode, &SharedSettingKeys::terminalColorScheme})
        Settings::shared().observe(QLatin1String(key->name), this, [this] { m_widget->update(); });
}

void ThemedBackground::install(QWidget* widget, ColorProvider provider)
{
    new ThemedBackground(widget, std::move(provider));
}

QColor ThemedBackground::surface(const QPalette& palette)
{
    return AppColors::themedSurface(palette);
}

bool ThemedBackground::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the widget's own paint, which then draws on top of this background.
    if (watched == m_widget && event->type() == QEvent::Paint) {
        QPainter painter(m_widget);
        painter.fillRect(m_widget->rect(), m_provider(m_widget->palette()));
    }
    return false;
}
