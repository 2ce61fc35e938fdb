#pragma once

#include "Result.h"

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QString>

#include <optional>

// The saved centres of org-chart cards by agent name: one compact JSON object whose members are
// [x, y] arrays. Blocking file access: call it off the GUI thread.
class OrgChartPositionsFile {
public:
    using Positions = QHash<QString, QPointF>;

    // `orgchart_positions.json` in the app's data folder.
    static QString defaultPath();

    explicit OrgChartPositionsFile(QString path) : m_path(std::move(path)) {}

    // The positions in the file; empty when there is none or it cannot be read or decoded.
    Positions read() const;
    // Replaces the file atomically with `positions`. A file there that does not decode is kept aside
    // first; one that is no regular file is left alone and nothing is written. Else why nothing was
    // written.
    Result<void> write(const Positions& positions) const;

    // Nothing unless the bytes are one object whose members are arrays of numbers; members whose
    // arrays do not hold exactly two numbers are left out.
    static std::optional<Positions> decode(const QByteArray& bytes);
    static QByteArray encode(const Positions& positions);

private:
    QString m_path;
};
