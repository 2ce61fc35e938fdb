/*
 * Checks that an assigned editor preference reaches the shared settings at once and that an object
 * built later reads it back.
 */
#include "EditorPreferences.h"
#include "Settings.h"
#include "TempHomeTest.h"

#include <QSignalSpy>

using EditorPreferencesTest = TempHomeTest;

TEST_F(EditorPreferencesTest, EditorPreferencesAreWrittenOnEveryAssignmentAndReadAtStart)
{
    {
        EditorPreferences preferences;
        QSignalSpy wrap(&preferences, &EditorPreferences::wordWrapChanged);
        // The word wrap value does not change here, so no signal is expected, yet the key must be
        // stored.
        preferences.setWordWrap(false);
        EXPECT_EQ(wrap.count(), 0);
        EXPECT_TRUE(Settings::shared().contains(QStringLiteral("editorWordWrap")));

        preferences.setShowLineNumbers(false);
        preferences.setPreferredEditorBundleId(QStringLiteral("code.desktop"));
        // Assigning nullopt removes the key.
        preferences.setPreferredEditorBundleId(std::nullopt);
        EXPECT_FALSE(Settings::shared().contains(QStringLiteral("preferredEditorBundleId")));
    }
    EditorPreferences restarted;
    EXPECT_FALSE(restarted.showLineNumbers());
    EXPECT_FALSE(restarted.preferredEditorBundleId().has_value());
}
