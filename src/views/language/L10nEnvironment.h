#pragma once

#include "L10n.h"

#include <QLocale>

class QWidget;

// Carries the interface language down a window's widget tree. A window sets it on its root; every
// widget below (sheets parented to the window included) reads it with of(). A widget outside any
// such tree, like the settings window, reads English. When the language changes, each widget below
// the root receives QEvent::LanguageChange, on which a view sets its texts again.
class L10nEnvironment {
public:
    static L10n of(const QWidget* widget);
    // The locale `widget` writes dates and times in: the user's own while it is in the interface
    // language, else that language's, so a date never reads in the other language.
    static QLocale locale(const QWidget* widget);

    static void set(QWidget* root, L10n l10n);

    // Sets `root`'s language from the "appLanguage" setting now and whenever the setting changes.
    static void followSetting(QWidget* root);
};
