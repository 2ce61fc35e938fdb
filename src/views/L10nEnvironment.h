#pragma once

#include "L10n.h"

class QWidget;

// Carries the interface language down a window's widget tree. A window sets it on its root; every
// widget below (sheets parented to the window included) reads it with of(). A widget outside any
// such tree, like the settings window, reads English. When the language changes, each widget below
// the root receives QEvent::LanguageChange, on which a view sets its texts again.
class L10nEnvironment {
public:
    static L10n of(const QWidget* widget);

    static void set(QWidget* root, L10n l10n);

    // Sets `root`'s language from the "appLanguage" setting now and whenever the setting changes.
    static void followSetting(QWidget* root);
};
