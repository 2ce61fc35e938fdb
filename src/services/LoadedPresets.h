#pragma once

#include <QList>
#include <QString>

#include <optional>

// What a preset file gave: the presets that decoded, in file order, and, when some were left out, the
// notice that tells the user which file and that those presets are kept for them.
template <typename Preset>
struct LoadedPresets {
    QList<Preset> presets;
    std::optional<QString> leftOutNotice;

    bool operator==(const LoadedPresets& other) const = default;
};
