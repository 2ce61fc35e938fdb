/*
 * Pins the stored name and the default of each setting listed, because values saved under a key
 * are no longer found once its name changes, and a new default alters unset installations.
 */
#include "SettingKeyChecks.h"
#include "StoreSettingKeys.h"

TEST(StoreSettingKeysTest, NamesAndDefaultsStayAsStored)
{
    expectStoredAs(StoreSettingKeys::preferredEditorBundleId, "preferredEditorBundleId", QString());
    expectStoredAs(StoreSettingKeys::editorShowLineNumbers, "editorShowLineNumbers", true);
    expectStoredAs(StoreSettingKeys::editorWordWrap, "editorWordWrap", false);
    expectStoredAs(StoreSettingKeys::initialProjectSelection, "initialProjectSelection", QStringLiteral("all"));
    expectStoredAs(StoreSettingKeys::agentLocalDirectories, "agentLocalDirectories", QMap<QString, QString>());
}
