#pragma once

#include <QString>

// Where the app's control socket lives; the server listens there and every session's environment
// carries it as BRINDLOW_SOCKET. The wire rules themselves are in the protocol library.
namespace SessionControlProtocol {

// `brindlow.sock` (`brindlow-dev.sock` for a development build) in the app support folder.
QString defaultSocketPath();

}  // namespace SessionControlProtocol
