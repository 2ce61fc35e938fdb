/*
 * Checks when the web engine may start and which switches are added to its flags variable. Each
 * case sets the environment through ScopedVariable, so the variables return to their earlier state
 * before the next case begins.
 */
#include "WebEngineSwitches.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Sets an environment variable for one scope and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // A null value removes the variable, while an empty but non-null one would set it to an
        // empty text.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    // Kept apart from m_old because qgetenv alone does not clearly tell an unset variable from an
    // empty one.
    bool m_had;
    QByteArray m_old;
};

}  // namespace

TEST(WebEngineSwitchesTest, AsRootTheEngineStartsOnlyWithItsSandboxSwitchedOff)
{
    const bool root = ::geteuid() == 0;
    const struct {
        QByteArray disableSandbox;
        QByteArray flags;
        bool startsAsRoot;
    } cases[] = {
        {QByteArray(), QByteArray(), false},
        {QByteArray(), QByteArray("--proxy-server=x"), false},
        {QByteArray("1"), QByteArray(), true},
        {QByteArray(), QByteArray("--no-sandbox --proxy-server=x"), true},
    };
    for (const auto& item : cases) {
        ScopedVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", item.disableSandbox);
        ScopedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", item.flags);
        // The table's last column counts for root alone; any other user must get true in all four
        // cases.
        EXPECT_EQ(WebEngineSwitches::canStart(), root ? item.startsAsRoot : true)
            << item.disableSandbox.constData() << " / " << item.flags.constData();
    }
}

TEST(WebEngineSwitchesTest, ThePagesScriptHeapIsCappedUnlessTheUserSetsTheScriptEngineFlags)
{
    const struct {
        QByteArray before;
        bool capped;
    } cases[] = {
        {QByteArray(), true},
        {QByteArray("--disable-gpu"), true},
        {QByteArray("--js-flags=--expose-gc"), false},
    };
    for (const auto& item : cases) {
        ScopedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", item.before);
        WebEngineSwitches::install();
        const QByteArray after = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        // The flags that were there stay at the front, and the new switches follow them.
        EXPECT_TRUE(after.startsWith(item.before)) << after.constData();
        EXPECT_TRUE(after.contains(WebEngineSwitches::previewSwitches())) << after.constData();
        EXPECT_EQ(after.contains(WebEngineSwitches::scriptHeapLimit()), item.capped) << after.constData();
        // A second call must find its own switches in the variable and leave the text exactly as
        // it was.
        WebEngineSwitches::install();
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), after) << "installed once";
    }
}
