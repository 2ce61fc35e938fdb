/*
 * Checks how widgets get their language from the window they belong to. A small label sets its
 * text when built and again on each language change event, counting those events. The tests change
 * the stored language and compare the labels of a window that follows the setting with those of
 * one that does not.
 */
#include "language/L10nEnvironment.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// A view that sets its fixed text from the language of its window, as every view does.
class GreetingLabel : public QLabel {
public:
    explicit GreetingLabel(QWidget* parent) : QLabel(parent) { retranslate(); }
    // Counts change events only; the text set by the constructor is not included.
    int retranslations = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            ++retranslations;
            retranslate();
        }
        QLabel::changeEvent(event);
    }

private:
    void retranslate() { setText(L10nEnvironment::of(this).text(QStringLiteral("Ready"), QStringLiteral("待機中"))); }
};
}  // namespace

class L10nEnvironmentTest : public TempHomeTest {};

TEST_F(L10nEnvironmentTest, WindowsFollowTheSettingAndOthersStayEnglish)
{
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));

    QWidget mainWindow;
    auto* panel = new QWidget(&mainWindow);
    new QVBoxLayout(panel);
    auto* label = new GreetingLabel(panel);
    auto* sheet = new QDialog(&mainWindow);
    auto* sheetLabel = new GreetingLabel(sheet);
    // The labels were built before this call, so they start in English and turn Japanese only
    // because following the setting reaches existing children, the dialog's included.
    L10nEnvironment::followSetting(&mainWindow);

    QWidget settingsWindow;
    auto* settingsLabel = new GreetingLabel(&settingsWindow);

    EXPECT_EQ(label->text(), QStringLiteral("待機中"));
    EXPECT_EQ(sheetLabel->text(), QStringLiteral("待機中")) << "a sheet of the window shares its language";
    EXPECT_EQ(settingsLabel->text(), QStringLiteral("Ready"));

    // The code is matched by case: "JA" is not "ja", so the window falls back to English.
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("JA"));
    EXPECT_EQ(label->text(), QStringLiteral("Ready"));
    EXPECT_EQ(sheetLabel->text(), QStringLiteral("Ready"));

    // The window already shows English for "JA", so moving on to "fr" must send no change event.
    const int before = label->retranslations;
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("fr"));
    EXPECT_EQ(label->retranslations, before) << "another English text changes nothing on screen";

    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    EXPECT_EQ(label->text(), QStringLiteral("待機中"));
    EXPECT_EQ(settingsLabel->text(), QStringLiteral("Ready"));
}

TEST_F(L10nEnvironmentTest, AWindowWhoseFirstLanguageIsEnglishDoesNotBuildItsTextsAgain)
{
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("en"));
    QWidget mainWindow;
    auto* label = new GreetingLabel(&mainWindow);
    L10nEnvironment::followSetting(&mainWindow);
    EXPECT_EQ(label->retranslations, 0) << "built in English, it already shows English";
    EXPECT_EQ(label->text(), QStringLiteral("Ready"));

    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    EXPECT_EQ(label->text(), QStringLiteral("待機中"));
}
