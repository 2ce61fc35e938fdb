/*
 * Builds the engine's switches in QTWEBENGINE_CHROMIUM_FLAGS, which install() extends and
 * canStart() consults; install() must run before the engine reads that variable.
 */
#include "WebEngineSwitches.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace WebEngineSwitches {

const char* previewSwitches()
{
    // Chromium bypasses the proxy for loopback by default; <-loopback> takes that exception away.
    return "--proxy-server=http://127.0.0.1:1 --proxy-bypass-list=<-loopback> "
           "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";
}

const char* scriptHeapLimit()
{
    return "--js-flags=--max-old-space-size=512";
}

bool canStart()
{
    if (::geteuid() != 0)
        return true;
    return !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")
        || qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

void install()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // A repeated call finds the switches in place and adds nothing.
    if (flags.contains(previewSwitches()))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += previewSwitches();
    // The user's own script-engine flags would be replaced by ours: theirs are kept.
    if (!flags.contains("--js-flags"))
        flags += QByteArray(" ") + scriptHeapLimit();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace WebEngineSwitches
