#pragma once

#include "L10n.h"
#include "window/QuitCoordinator.h"
#include "UnsavedEdits.h"

class QMessageBox;
class QWidget;

// The question asked before quitting with unsaved edits: Save, Discard or Cancel, in the language of
// the window it is asked over, listing what is unsaved.
class UnsavedEditsPrompt {
public:
    // Asks over `window` and waits for the answer; closing the box counts as Cancel.
    static QuitCoordinator::UnsavedChoice ask(QWidget* window, const QList<UnsavedEdits::Item>& items);

    // The box, not shown, with its buttons; choice() reads the answer from it once it has closed.
    static QMessageBox* create(QWidget* window, const QList<UnsavedEdits::Item>& items, L10n l10n);
    static QuitCoordinator::UnsavedChoice choice(const QMessageBox* box);

    // One line of the list: a file by its name, an agent or a skill by kind and name.
    static QString describe(const UnsavedEdits::Item& item, L10n l10n);
};
