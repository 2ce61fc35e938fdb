#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

class QWidget;

// Draws a thin frame inside every dialog window of the application (sheets and alerts), in a colour
// that keeps 3:1 against the dialog's own surface: without a window manager's frame or shadow a
// dialog would otherwise blend into the window under it. Installed once for the application;
// installing again does nothing.
class SheetFrame : public QObject {
    Q_OBJECT
public:
    static void install();

    // The frame's colour on a window of `palette`.
    static QColor colour(const QPalette& palette);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
