/*
 * Builds the quit question and turns the button clicked into an UnsavedChoice. ask() runs the
 * whole path: create() makes the box and tags its buttons, exec() waits, and choice() reads the
 * tag of the clicked button.
 */
#include "window/UnsavedEditsPrompt.h"

#include "controls/DialogButtons.h"
#include "alerts/AlertBox.h"
#include "language/L10nEnvironment.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace {
// Written by create() and read by choice(); both must use this one name.
const char* const kChoiceProperty = "unsavedEditsChoice";
}  // namespace

QString UnsavedEditsPrompt::describe(const UnsavedEdits::Item& item, L10n l10n)
{
    switch (item.kind) {
    case UnsavedEdits::Item::Kind::File: return item.name;
    case UnsavedEdits::Item::Kind::Agent:
        return l10n.text(QStringLiteral("Agent: "), QStringLiteral("エージェント: ")) + item.name;
    case UnsavedEdits::Item::Kind::Skill: return l10n.text(QStringLiteral("Skill: "), QStringLiteral("スキル: ")) + item.name;
    }
    // Reached only for a kind outside the cases above, which then shows its bare name.
    return item.name;
}

QMessageBox* UnsavedEditsPrompt::create(QWidget* window, const QList<UnsavedEdits::Item>& items, L10n l10n)
{
    QStringList lines {l10n.text(QStringLiteral("Your changes to these items will be lost if you quit without saving them:"),
                                 QStringLiteral("保存せずに終了すると、次の項目の変更は失われます:"))};
    // A file "a.txt" and an agent "Build" give the lines "• a.txt" and "• Agent: Build" in
    // English.
    for (const UnsavedEdits::Item& item : items)
        lines.append(QStringLiteral("• ") + describe(item, l10n));
    QMessageBox* box = AlertBox::create(
        window, l10n.text(QStringLiteral("Save changes before quitting?"), QStringLiteral("終了する前に変更を保存しますか？")),
        lines.join(QLatin1Char('\n')));
    box->setWindowModality(Qt::ApplicationModal);
    box->setIcon(QMessageBox::Warning);

    // The choice travels on the button itself, so reading it depends on neither the translated
    // text nor the order of the buttons.
    const auto add = [box](const QString& text, QMessageBox::ButtonRole role, QuitCoordinator::UnsavedChoice choice) {
        QPushButton* button = box->addButton(text, role);
        button->setProperty(kChoiceProperty, static_cast<int>(choice));
        return button;
    };
    QPushButton* save = add(l10n.text(QStringLiteral("Save"), QStringLiteral("保存")), QMessageBox::AcceptRole,
                            QuitCoordinator::UnsavedChoice::Save);
    add(l10n.text(QStringLiteral("Discard"), QStringLiteral("破棄")), QMessageBox::DestructiveRole,
        QuitCoordinator::UnsavedChoice::Discard);
    QPushButton* cancel = add(DialogButtons::cancelText(l10n), QMessageBox::RejectRole,
                              QuitCoordinator::UnsavedChoice::Cancel);
    // Return saves, while Escape or closing the box counts as a click on Cancel.
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    return box;
}

QuitCoordinator::UnsavedChoice UnsavedEditsPrompt::choice(const QMessageBox* box)
{
    const QAbstractButton* clicked = box->clickedButton();
    const QVariant stored = clicked ? clicked->property(kChoiceProperty) : QVariant();
    // Without this test an invalid value would be read as 0 and taken for whichever choice has
    // that number.
    if (!stored.isValid())
        return QuitCoordinator::UnsavedChoice::Cancel;
    return static_cast<QuitCoordinator::UnsavedChoice>(stored.toInt());
}

QuitCoordinator::UnsavedChoice UnsavedEditsPrompt::ask(QWidget* window, const QList<UnsavedEdits::Item>& items)
{
    // The QPointer turns null if the box is deleted during exec().
    QPointer<QMessageBox> box = create(window, items, L10nEnvironment::of(window));
    box->exec();
    // The window, and the box with it, may have gone while the box waited.
    if (!box)
        return QuitCoordinator::UnsavedChoice::Cancel;
    // The answer is read before the box is deleted, as it lives on one of its buttons.
    const QuitCoordinator::UnsavedChoice answer = choice(box);
    delete box;
    return answer;
}
