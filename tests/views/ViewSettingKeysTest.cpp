/*
 * Pins the stored names and default values of two view settings, so that changing either fails
 * here.
 */
#include "SettingKeyChecks.h"
#include "ViewSettingKeys.h"

TEST(ViewSettingKeysTest, NamesAndDefaultsStayAsStored)
{
    expectStoredAs(ViewSettingKeys::secondaryPaneFraction, "secondaryPaneFraction", 0.5);
    expectStoredAs(ViewSettingKeys::sidebarTabOrder, "sidebarTabOrder",
                   QStringLiteral("Sessions,Agents,Skills,Schedules,Files,Shells"));
}
