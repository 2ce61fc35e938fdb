#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The file panel in which the user picks the `claude` executable by hand.
class ClaudeBinaryBrowser {
public:
    // Shows the panel with `message`; the chosen file's plain path, none when cancelled.
    using Chooser = std::function<std::optional<QString>(QWidget* parent, const QString& message)>;

    static std::optional<QString> choose(QWidget* parent, const QString& message);
    // Where the panel opens: `~/.local/bin`, where the tool's own installer puts it, when that folder
    // exists, else `/usr/local/bin`.
    static QString startFolder();
};
