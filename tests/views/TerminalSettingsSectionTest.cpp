/*
 * Checks the terminal page of the settings in both directions: a stored value must show in the
 * controls, and using a control must store its value. Most values are written to and read from the
 * shared Settings, while line numbers and word wrap go through the editor preferences of the
 * AppState. The section is built once per test and has to follow later writes without being
 * rebuilt and without the event loop being run.
 */
#include "AppStateFixture.h"
#include "settings/ColorSchemeSwatch.h"
#include "controls/SegmentedControl.h"
#include "settings/TerminalSettingsSection.h"
#include "SharedSettingKeys.h"
#include "TerminalColorScheme.h"
#include "TerminalFontSize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <limits>

namespace {
const L10n kEnglish {AppLanguage::En};
const L10n kJapanese {AppLanguage::Ja};
}  // namespace

using TerminalSettingsSectionTest = AppStateFixture;

TEST_F(TerminalSettingsSectionTest, WithNothingStoredEveryControlShowsItsDefault)
{
    AppState& state = startStore();
    TerminalSettingsSection section(state.editorPreferences(), kEnglish);
    EXPECT_EQ(section.fontSizeSlider()->value(), 13);
    EXPECT_EQ(section.fontSizeText()->text(), QStringLiteral("13 pt"));
    EXPECT_EQ(section.cursorPicker()->value(), QStringLiteral("block"));
    EXPECT_EQ(section.schemePicker()->currentText(), QStringLiteral("Default"));
    // isVisibleTo() tells whether the swatch would show if the section did. The section itself is
    // never shown, so isVisible() would be false in every case.
    EXPECT_TRUE(section.swatch()->isVisibleTo(&section));
    EXPECT_EQ(section.swatch()->theme(), TerminalTheme::defaultDark());
    EXPECT_TRUE(section.previewSwitch()->isChecked());
    EXPECT_TRUE(section.lineNumbersSwitch()->isChecked());
    EXPECT_FALSE(section.wordWrapSwitch()->isChecked());

    QStringList schemes;
    for (int i = 0; i < section.schemePicker()->count(); ++i)
        schemes << section.schemePicker()->itemText(i);
    // The order counts as well as the names, since the picker is also addressed by index:
    // Solarized Light is 3, Nord 5 and Dracula Pro 6. The extra parentheses keep the commas of the
    // list from splitting the macro's arguments.
    EXPECT_EQ(schemes, (QStringList{"Default", "Claude", "Solarized Dark", "Solarized Light", "Monokai", "Nord",
                                    "Dracula Pro"}));
}

TEST_F(TerminalSettingsSectionTest, TheFontSizeTextShowsTheStoredSizeAsAWholeNumberWhateverWasWritten)
{
    AppState& state = startStore();
    TerminalSettingsSection section(state.editorPreferences(), kEnglish);
    // The slider and the text may differ. A fraction is cut, so 13.7 shows as 13 and not 14. The
    // slider stops at its ends, 9 and 24, while the text keeps the stored size: 30 gives 24 beside
    // "30 pt", and 4 gives 9 beside "4 pt". NaN, infinity and 1e300 fall back to 13 in both.
    const struct {
        double stored;
        int slider;
        QString text;
    } cases[] = {
        {13.0, 13, "13 pt"},
        {13.7, 13, "13 pt"},
        {9.0, 9, "9 pt"},
        {30.0, 24, "30 pt"},
        {4.0, 9, "4 pt"},
        {std::numeric_limits<double>::quiet_NaN(), 13, "13 pt"},
        {std::numeric_limits<double>::infinity(), 13, "13 pt"},
        {1e300, 13, "13 pt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::shared().setValue(SharedSettingKeys::terminalFontSize, c.stored);
        EXPECT_EQ(section.fontSizeSlider()->value(), c.slider);
        EXPECT_EQ(section.fontSizeText()->text(), c.text);
    }
    // Showing a value never stores one: a size out of the slider's range stays until the slider moves.
    Settings::shared().setValue(SharedSettingKeys::terminalFontSize, 30.0);
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::terminalFontSize), 30.0);
    // A move of the slider does store, and replaces the 30 that was out of its range.
    section.fontSizeSlider()->setValue(20);
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::terminalFontSize), 20.0);
    EXPECT_EQ(section.fontSizeText()->text(), QStringLiteral("20 pt"));
    section.fontSizeSlider()->triggerAction(QSlider::SliderToMaximum);
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::terminalFontSize), 24.0);
}

TEST_F(TerminalSettingsSectionTest, SchemeAndCursorPickersShowNoChoiceForAnUnknownStoredValue)
{
    AppState& state = startStore();
    TerminalSettingsSection section(state.editorPreferences(), kJapanese);
    QStringList styles;
    for (QPushButton* segment : section.cursorPicker()->segments())
        styles << segment->text();
    EXPECT_EQ(styles, (QStringList{"ブロック", "バー", "アンダーライン"}));

    // Stored names must match exactly, including case: "nord" selects row 5, but "Nord" selects
    // nothing. An unknown name gives index -1 and hides the swatch, so no scheme is shown as
    // chosen when none is.
    const struct {
        const char* stored;
        int index;
        std::optional<TerminalTheme> swatch;
    } schemes[] = {
        {"nord", 5, theme(TerminalColorScheme::Nord)},
        {"Nord", -1, std::nullopt},
        {"solarized", -1, std::nullopt},
        {"dracula-pro", 6, theme(TerminalColorScheme::DraculaPro)},
    };
    for (const auto& c : schemes) {
        SCOPED_TRACE(c.stored);
        Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, QString::fromLatin1(c.stored));
        EXPECT_EQ(section.schemePicker()->currentIndex(), c.index);
        EXPECT_EQ(section.swatch()->isVisibleTo(&section), c.swatch.has_value());
        if (c.swatch) {
            EXPECT_EQ(section.swatch()->theme(), *c.swatch);
        }
    }
    section.schemePicker()->setCurrentIndex(3);
    // Qt emits activated() only for a choice made by the user, so setCurrentIndex() alone does not
    // count as one and the signal is sent by hand.
    emit section.schemePicker()->activated(3);
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::terminalColorScheme), QStringLiteral("solarized-light"));
    EXPECT_TRUE(section.swatch()->isVisibleTo(&section));

    Settings::shared().setValue(SharedSettingKeys::terminalCursorStyle, QStringLiteral("beam"));
    // "beam" is not among the styles, so the picker reports no value instead of falling back to
    // the block.
    EXPECT_FALSE(section.cursorPicker()->value());
    section.cursorPicker()->segments()[2]->click();
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::terminalCursorStyle), QStringLiteral("underline"));
}

TEST_F(TerminalSettingsSectionTest, EditorSwitchesGoThroughTheStoreAndFollowIt)
{
    AppState& state = startStore();
    TerminalSettingsSection section(state.editorPreferences(), kEnglish);
    // Line numbers start on and word wrap starts off, so a single click must turn the first off
    // and the second on.
    section.lineNumbersSwitch()->click();
    EXPECT_FALSE(state.editorPreferences().showLineNumbers());
    section.wordWrapSwitch()->click();
    EXPECT_TRUE(state.editorPreferences().wordWrap());
    // Now the other direction: the preference changes behind the switch's back and the switch has
    // to follow.
    state.editorPreferences().setWordWrap(false);
    EXPECT_FALSE(section.wordWrapSwitch()->isChecked());
    state.editorPreferences().setShowLineNumbers(true);
    EXPECT_TRUE(section.lineNumbersSwitch()->isChecked());

    // This switch is checked against the shared Settings, not against the editor preferences. It
    // starts on, so one click stores false.
    section.previewSwitch()->click();
    EXPECT_FALSE(Settings::shared().value(SharedSettingKeys::autoPreviewWrittenFiles));
}
