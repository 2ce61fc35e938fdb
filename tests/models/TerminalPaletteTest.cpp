/*
 * Checks fixed colours of the two terminal palettes and which palette is current.
 * TerminalPalette::current has to follow the settings at each call, so the second test changes
 * both settings between calls and expects the answer to change with them.
 */
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "TerminalPalette.h"

class TerminalPaletteTest : public TempHomeTest {};

TEST_F(TerminalPaletteTest, PalettesHoldTheirFixedColours)
{
    const TerminalPalette& claude = TerminalPalette::claude();
    // An 8-bit value is repeated in both bytes of a 16-bit channel, so 3B becomes 3B3B and FF
    // becomes the full FFFF.
    EXPECT_EQ(claude[0], (TerminalColor{0x3B3B, 0x3232, 0x2626}));
    EXPECT_EQ(claude[15], claude[0]);
    EXPECT_EQ(claude[7], (TerminalColor{0x6B6B, 0x5D5D, 0x4A4A}));
    EXPECT_EQ(claude[12], (TerminalColor{0x4343, 0x8585, 0xBEBE}));
    const TerminalPalette& xterm = TerminalPalette::standard();
    EXPECT_EQ(xterm[4], (TerminalColor{0x0000, 0x0000, 0xEEEE}));
    EXPECT_EQ(xterm[8], (TerminalColor{0x7F7F, 0x7F7F, 0x7F7F}));
    EXPECT_EQ(xterm[12], (TerminalColor{0x5C5C, 0x5C5C, 0xFFFF}));
    EXPECT_EQ(xterm[15], (TerminalColor{0xFFFF, 0xFFFF, 0xFFFF}));
}

TEST_F(TerminalPaletteTest, TheCurrentPaletteFollowsTheClaudeThemeAtEveryCall)
{
    struct Case {
        const char* appearance;
        const char* scheme;
        bool claude;
    };
    // Either setting being claude is enough; the other pairs give the standard palette, even with
    // a scheme such as nord.
    const Case cases[] = {
        {"dark", "default", false},
        {"claude", "default", true},
        {"light", "claude", true},
        {"system", "nord", false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.appearance) + "/" + testCase.scheme);
        Settings::shared().setValue(SharedSettingKeys::appearanceMode, QString::fromLatin1(testCase.appearance));
        Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, QString::fromLatin1(testCase.scheme));
        // Compares addresses: current has to return one of the two shared objects and not a copy.
        EXPECT_EQ(&TerminalPalette::current(), testCase.claude ? &TerminalPalette::claude() : &TerminalPalette::standard());
    }
}
