/*
 * Checks the message box that asks about unsaved edits on quitting, without running it as a
 * dialog. One test compares its title, buttons and list of items in English and Japanese. The
 * other clicks each button and reads the answer back from the box, including the answer of a box
 * that nobody clicked.
 */
#include "TempHomeTest.h"
#include "window/UnsavedEditsPrompt.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <memory>

namespace {
using Kind = UnsavedEdits::Item::Kind;
using Choice = QuitCoordinator::UnsavedChoice;

// One item of each kind, in the order that the expected lines of each Case follow, since both are
// read with the same index.
const QList<UnsavedEdits::Item> kItems {{Kind::File, QStringLiteral("notes.md")},
                                        {Kind::Agent, QStringLiteral("writer")},
                                        {Kind::Skill, QStringLiteral("pdf")}};

QStringList buttonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (const QAbstractButton* button : box.buttons())
        texts.append(button->text());
    // Sorted because the test is about which buttons there are, not the order in which the box
    // returns them. The expected texts go through the same sort.
    texts.sort();
    return texts;
}
}  // namespace

class UnsavedEditsPromptTest : public TempHomeTest {};

TEST_F(UnsavedEditsPromptTest, AsksInTheWindowsLanguageAndListsWhatIsUnsaved)
{
    struct Case {
        AppLanguage lang;
        QString title;
        QStringList buttons;
        QStringList lines;
    };
    const Case cases[] = {
        {AppLanguage::En, QStringLiteral("Save changes before quitting?"),
         {QStringLiteral("Cancel"), QStringLiteral("Discard"), QStringLiteral("Save")},
         {QStringLiteral("notes.md"), QStringLiteral("Agent: writer"), QStringLiteral("Skill: pdf")}},
        {AppLanguage::Ja, QString::fromUtf8("終了する前に変更を保存しますか？"),
         {QString::fromUtf8("キャンセル"), QString::fromUtf8("保存"), QString::fromUtf8("破棄")},
         {QStringLiteral("notes.md"), QString::fromUtf8("エージェント: writer"), QString::fromUtf8("スキル: pdf")}},
    };
    for (const Case& entry : cases) {
        // The box has no parent that would delete it, so the unique_ptr takes ownership.
        std::unique_ptr<QMessageBox> box(UnsavedEditsPrompt::create(nullptr, kItems, L10n {entry.lang}));
        QStringList expectedButtons = entry.buttons;
        expectedButtons.sort();
        EXPECT_EQ(box->windowTitle(), entry.title);
        EXPECT_EQ(buttonTexts(*box), expectedButtons);
        for (int i = 0; i < kItems.size(); ++i) {
            // A file is described by its name alone, while an agent or a skill has its kind in
            // front, in the language asked for.
            EXPECT_EQ(UnsavedEditsPrompt::describe(kItems[i], L10n {entry.lang}), entry.lines[i]);
            // The list is looked up in its HTML-escaped form. The names here have no characters
            // that escaping changes, so they appear as they are.
            EXPECT_TRUE(box->informativeText().contains(entry.lines[i].toHtmlEscaped()));
        }
    }
}

TEST_F(UnsavedEditsPromptTest, EachButtonGivesItsChoiceAndEscapeCancels)
{
    const std::pair<QString, Choice> answers[] = {{QStringLiteral("Save"), Choice::Save},
                                                  {QStringLiteral("Discard"), Choice::Discard},
                                                  {QStringLiteral("Cancel"), Choice::Cancel}};
    for (const auto& [text, choice] : answers) {
        // A new box for each answer, so that an earlier click can't decide a later one. Buttons
        // are found by their English text, which a default L10n has to give.
        std::unique_ptr<QMessageBox> box(UnsavedEditsPrompt::create(nullptr, kItems, L10n {}));
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text)
                button->click();
        }
        EXPECT_EQ(UnsavedEditsPrompt::choice(box.get()), choice) << text.toStdString();
    }
    // No button is clicked on this box, and that must count as Cancel, so that closing the prompt
    // neither saves nor discards.
    std::unique_ptr<QMessageBox> box(UnsavedEditsPrompt::create(nullptr, kItems, L10n {}));
    EXPECT_EQ(UnsavedEditsPrompt::choice(box.get()), Choice::Cancel) << "closed without an answer";
    // Qt activates the escape button when Esc is pressed in a message box.
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Cancel"));
}
