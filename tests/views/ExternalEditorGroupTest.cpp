/*
 * Checks the editor menu and the application picker against desktop entries written into a
 * temporary home. SetUp lays the entries down before a group is built; the tests then trigger menu
 * actions and read the outcome from the preferences, the button's label and the menu's rows.
 */
#include "EditorPreferences.h"
#include "language/L10nEnvironment.h"
#include "TempHomeTest.h"
#include "editor/ExternalEditorGroup.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

class ExternalEditorGroupTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The folders QStandardPaths reads for applications: the user's first, then the system's.
        setEnvironment("XDG_DATA_DIRS", (home() + QStringLiteral("/system")).toUtf8());
        // The menu is expected to call this one Visual Studio Code, while the picker shows the
        // entry's own name, Code OSS.
        writeEntry(QStringLiteral(".local/share/applications/code.desktop"), "Name=Code OSS\nExec=code %F\n");
        writeEntry(QStringLiteral(".local/share/applications/typora.desktop"), "Name=Typora\nExec=typora %f\n");
        writeEntry(QStringLiteral("system/applications/my-editor.desktop"), "Name=My <b>Editor</b>\nExec=my-editor %f\n");
        writeEntry(QStringLiteral("system/applications/shell.desktop"), "Name=Shell Editor\nExec=vi %f\nTerminal=true\n");
        writeEntry(QStringLiteral("system/applications/helper.desktop"), "Name=Helper\nExec=helper %u\nNoDisplay=true\n");
        // Shares its id with the user's entry but not its name, so the picker's list tells which
        // of the two was taken.
        writeEntry(QStringLiteral("system/applications/typora.desktop"), "Name=Typora (system)\nExec=typora %f\n");
    }

    // Adds the group header and type, so `keys` holds just the lines that differ between entries.
    void writeEntry(const QString& path, const QByteArray& keys)
    {
        writeHomeFile(path, "[Desktop Entry]\nType=Application\n" + keys);
    }

    // Flattens the menu so that one comparison covers order, separators and ticks: a ticked Typora
    // reads "Typora ✓" and a separator "---".
    static QStringList texts(QMenu* menu)
    {
        QStringList result;
        for (QAction* action : menu->actions())
            result.append(action->isSeparator() ? QStringLiteral("---") : action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString()));
        return result;
    }

    // Matches the whole text in the language now on show. Null means no match, and callers that
    // trigger the result at once rely on the entry being there.
    static QAction* action(QMenu* menu, const QString& text)
    {
        for (QAction* candidate : menu->actions()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
};

TEST_F(ExternalEditorGroupTest, TheMenuListsInstalledEditorsTicksTheChosenOneAndResets)
{
    EditorPreferences preferences;
    QWidget window;
    auto* group = new ExternalEditorGroup(preferences, [] { return QString(); }, &window);
    EXPECT_EQ(group->openButton()->text(), QStringLiteral("Open in Default"));
    EXPECT_EQ(texts(group->menu()), QStringList({QStringLiteral("Visual Studio Code"), QStringLiteral("Typora"), QStringLiteral("---"),
                                                 QStringLiteral("Choose Application...")}));

    action(group->menu(), QStringLiteral("Typora"))->trigger();
    // The id of the desktop entry is stored, not the name shown in the menu.
    EXPECT_EQ(preferences.preferredEditorBundleId(), std::optional<QString>(QStringLiteral("typora.desktop")));
    EXPECT_EQ(group->openButton()->text(), QStringLiteral("Open in Typora"));
    EXPECT_EQ(texts(group->menu()), QStringList({QStringLiteral("Visual Studio Code"), QStringLiteral("Typora ✓"), QStringLiteral("---"),
                                                 QStringLiteral("Choose Application..."), QStringLiteral("Reset to Default")}));

    // The group sits under the window and takes its language from it, so from here on entries have
    // to be looked up by their Japanese texts.
    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    EXPECT_TRUE(action(group->menu(), QStringLiteral("アプリケーションを選択...")));
    action(group->menu(), QStringLiteral("デフォルトに戻す"))->trigger();
    EXPECT_FALSE(preferences.preferredEditorBundleId());
    EXPECT_EQ(group->openButton()->text(), QStringLiteral("Open in Default")) << "the same English label in Japanese";
}

TEST_F(ExternalEditorGroupTest, ChooseApplicationOffersEveryUsableApplicationAndStoresTheChoice)
{
    EditorPreferences preferences;
    QWidget window;
    auto* group = new ExternalEditorGroup(preferences, [] { return QString(); }, &window);
    window.show();

    // Opens the picker through the menu and waits up to ten seconds for its list, because the rows
    // mean nothing until it is loaded.
    const auto pick = [&]() {
        action(group->menu(), QStringLiteral("Choose Application..."))->trigger();
        auto* picker = window.findChild<ExternalEditorPicker*>();
        EXPECT_TRUE(picker);
        EXPECT_TRUE(QTest::qWaitFor([picker] { return picker->isLoaded(); }, 10000));
        return picker;
    };
    ExternalEditorPicker* picker = pick();
    QStringList names;
    for (int row = 0; row < picker->list()->count(); ++row)
        names.append(picker->list()->item(row)->text());
    EXPECT_EQ(names, QStringList({QStringLiteral("Code OSS"), QStringLiteral("My <b>Editor</b>"), QStringLiteral("Typora")}))
        << "no terminal or hidden entries; the user's entry of an id wins";

    picker->reject();
    // Deleted at once, so that the next findChild meets the new picker and not this one.
    delete picker;
    EXPECT_FALSE(preferences.preferredEditorBundleId()) << "cancelling changes nothing";

    picker = pick();
    // Row 1 of the three names is My <b>Editor</b>, whose tags must reach the button as plain
    // text.
    picker->list()->setCurrentRow(1);
    picker->accept();
    delete picker;
    EXPECT_EQ(preferences.preferredEditorBundleId(), std::optional<QString>(QStringLiteral("my-editor.desktop")));
    EXPECT_EQ(group->openButton()->text(), QStringLiteral("Open in My <b>Editor</b>"));
    EXPECT_EQ(texts(group->menu()).first(), QStringLiteral("Visual Studio Code")) << "a chosen application outside the table is not listed";
}
