#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The system colours the git controls mark states with, in their dark or light form as `palette` is.
namespace GitColors {

QColor orange(const QPalette& palette);
QColor green(const QPalette& palette);
QColor red(const QPalette& palette);
QColor blue(const QPalette& palette);

// The colour of a status code in the commit popover's file list; a code of two letters (MM, AM, UU)
// is secondary.
QColor forStatus(const QString& code, const QPalette& palette);

}  // namespace GitColors
