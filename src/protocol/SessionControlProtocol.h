#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Framing and naming rules of the control socket, the same on both ends: one JSON object per line,
// one request and one response per connection.
namespace SessionControlProtocol {

// A request is read up to its first line feed; reading stops at this many bytes without one.
constexpr std::size_t kMaxRequestBytes = 1048576;

// `sun_path` holds 108 bytes on Linux, one of them the terminating zero.
constexpr std::size_t kMaxSocketPathBytes = 107;

// "brindlow-dev.sock" for an application id ending in ".dev" (development builds), else "brindlow.sock".
std::string socketFileName(std::string_view applicationId);

// The bytes before the first line feed, or everything when there is none.
std::string_view firstLine(std::string_view received);

// The JSON text followed by the one line feed that ends a message.
std::string frame(std::string_view json);

}  // namespace SessionControlProtocol
