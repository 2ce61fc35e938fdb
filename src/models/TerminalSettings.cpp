#include "TerminalSettings.h"

const SettingKey<double> TerminalSettings::terminalFontSize {"terminalFontSize", TerminalSettings::defaultFontSize};
const SettingKey<QString> TerminalSettings::terminalCursorStyle {"terminalCursorStyle", QStringLiteral("block")};
