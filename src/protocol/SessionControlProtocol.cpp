/*
 * Picks the control socket's file name and handles message boundaries: `frame` appends the same
 * line feed that `firstLine` cuts at, so the two must keep agreeing on it.
 */
#include "SessionControlProtocol.h"

namespace SessionControlProtocol {

std::string socketFileName(std::string_view applicationId)
{
    constexpr std::string_view devSuffix = ".dev";
    // The length check comes first: for a shorter id the unsigned subtraction would wrap and
    // `substr` would throw.
    const bool development = applicationId.size() >= devSuffix.size()
        && applicationId.substr(applicationId.size() - devSuffix.size()) == devSuffix;
    return development ? "brindlow-dev.sock" : "brindlow.sock";
}

std::string_view firstLine(std::string_view received)
{
    const auto lineFeed = received.find('\n');
    return lineFeed == std::string_view::npos ? received : received.substr(0, lineFeed);
}

std::string frame(std::string_view json)
{
    std::string framed(json);
    framed.push_back('\n');
    return framed;
}

}  // namespace SessionControlProtocol
