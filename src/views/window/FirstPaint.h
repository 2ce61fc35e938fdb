#pragma once

#include <functional>

class QWidget;

// Work that the window's first appearance on screen must not wait for.
namespace FirstPaint {

// Runs `step` once, on the event loop's turn after `window`'s first paint, so that the paint has reached
// the screen first. Nothing runs when the window goes before it is painted.
void then(QWidget& window, std::function<void()> step);

}  // namespace FirstPaint
