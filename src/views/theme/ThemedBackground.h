#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

#include <functional>

class QWidget;

// Paints a widget's background with a colour asked for afresh at every paint, so switching the
// appearance or the claude theme repaints every themed surface at once.
class ThemedBackground : public QObject {
    Q_OBJECT
public:
    using ColorProvider = std::function<QColor(const QPalette&)>;

    // Gives `widget` the themed background `provider` answers (the window surface by default) for
    // as long as the widget lives.
    static void install(QWidget* widget, ColorProvider provider = &ThemedBackground::surface);

    static QColor surface(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemedBackground(QWidget* widget, ColorProvider provider);

    QWidget* m_widget;
    ColorProvider m_provider;
};
