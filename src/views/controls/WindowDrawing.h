#pragma once

// How the application's windows are drawn. On X11, Qt prepares every window for OpenGL by default, and
// that loads the graphics driver (with a software driver, a whole compiler) before the first window
// can show. Everything here draws on the CPU, the web previews included, so the windows are made
// without it, unless the user chose an OpenGL integration of their own (QT_XCB_GL_INTEGRATION).
namespace WindowDrawing {

// Before the application object is made.
void preferCpu();
// Right after it: makes the choice final, then takes it out of the environment again, so that the
// programs started from the terminals choose for themselves.
void settle();
// Whether the windows can show OpenGL content (the web engine draws through a shared context then).
bool throughOpenGL();

}  // namespace WindowDrawing
