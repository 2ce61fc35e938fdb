#pragma once

#include <QString>

// Menu entries and buttons read "&" as the mark of their shortcut letter; a name shown there (a
// project, an agent, a preset) keeps its ampersands with this.
namespace MenuText {

inline QString literal(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace MenuText
