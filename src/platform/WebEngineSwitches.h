#pragma once

// The web engine's process-wide switches for the file previews, set before the application object is
// made. The previews' request filter cannot see WebSockets or peer-to-peer (WebRTC) traffic, so the
// engine itself is sent through a proxy that does not exist (port 1 on this machine, which only root
// could open), loopback addresses included, and WebRTC may use no UDP that bypasses that proxy: a page
// has no way out to the network or to a local listener. A page's script heap is capped, so a script that
// fills memory ends its own renderer (the previews also watch the renderer's whole memory). Switches the
// user already set are kept.
namespace WebEngineSwitches {

void install();

// Whether the engine can start in this process. Run as root it refuses to start with its sandbox on and
// ends the whole app instead, so a preview must not be made unless the user switched the sandbox off.
bool canStart();

// The switches added, for tests.
const char* previewSwitches();
// The cap on a page's script heap, added unless the user passes the script engine flags of their own.
const char* scriptHeapLimit();

}  // namespace WebEngineSwitches
