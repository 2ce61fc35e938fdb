#pragma once

#include "AppColors.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

// Keeps what a widget shows in step with its palette and its language. A view hands over how it
// computes a colour, a symbol or a text; that runs now, and again whenever the widget's palette or
// language changes, when it moves to another parent and when it is first shown (by then it sits in
// the window whose language it speaks). Nothing computed once at construction goes stale.
class LiveLook : public QObject {
    Q_OBJECT
public:
    // Runs `apply` now and on every later change, for as long as `widget` lives.
    static void follow(QWidget* widget, std::function<void()> apply);

    // `widget`'s text drawn in the app colour `name` as it reads on the widget's current palette.
    static void textColor(QWidget* widget, AppColors::Name name);
    // `widget`'s text drawn in its current palette's `role` (a link drawn in the link colour). A style
    // sheet's palette(role) is read once, when the sheet is applied, and keeps the old appearance.
    static void textColor(QWidget* widget, QPalette::ColorRole role);
    // `label` shows the bundled `symbol`, `size` pixels square, in the app colour `name`.
    static void symbol(QLabel* label, const QString& symbol, AppColors::Name name, int size);
    // `button`'s icon is the bundled `symbol`, `size` pixels square, in the app colour `name`.
    static void symbol(QAbstractButton* button, const QString& symbol, AppColors::Name name, int size);
    // `label`'s (or `button`'s) text in the language of the window it is shown in.
    static void text(QLabel* label, const QString& en, const QString& ja);
    static void text(QAbstractButton* button, const QString& en, const QString& ja);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LiveLook(QWidget* widget, std::function<void()> apply);

    QWidget* m_widget;
    std::function<void()> m_apply;
    // The window the widget was last shown in.
    QPointer<QWidget> m_shownIn;
};
