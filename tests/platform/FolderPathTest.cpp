/*
 * Checks FolderPath::contains() against a table of folder and path pairs, given as plain text.
 */
#include "FolderPath.h"

#include <gtest/gtest.h>

TEST(FolderPathTest, AFolderContainsItselfAndWhatLiesBelowItByWholeComponents)
{
    // Dots are resolved before comparing: /work/app/src/../.. becomes /work and lies outside.
    // /work/application shares only leading characters with /work/app, not a whole component. An
    // empty string on either side gives false.
    const struct {
        const char* folder;
        const char* path;
        bool contained;
    } cases[] = {
        {"/work/app", "/work/app", true},
        {"/work/app", "/work/app/", true},
        {"/work/app/", "/work/app", true},
        {"/work/app", "/work/app/src/main.cpp", true},
        {"/work/app", "/work/app/./src", true},
        {"/work/app", "/work/app/src/../..", false},
        {"/work/app", "/work/other/../app/src", true},
        {"/work/app", "/work/application", false},
        {"/work/app", "/work", false},
        {"/work/app", "/", false},
        {"/", "/anything/at/all", true},
        {"/", "/", true},
        {"/work/app", "", false},
        {"", "/work/app", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(FolderPath::contains(QLatin1String(testCase.folder), QLatin1String(testCase.path)), testCase.contained)
            << testCase.folder << " / " << testCase.path;
    }
}
