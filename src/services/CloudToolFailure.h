#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a failed `claude -p` run of a cloud-trigger request said, made fit to show under the failure:
// the tool's own last lines and, where the failure is a known one, what the user can do about it.
namespace CloudToolFailure {

// The tool's last few lines as plain text: the "result" text of a JSON reply when it printed one, else
// the end of its error stream, else the end of its output. Escape sequences and control characters are
// taken out, lines are trimmed, blank ones dropped, and a long tail keeps only its end. Empty when the
// tool printed nothing.
QString lastLines(const QByteArray& standardOutput, const QByteArray& standardError);

// The next step for a failure whose words (the tool's lines) are known to need one.
std::optional<QString> nextStep(const QString& toolLines);

// `failure`, then the tool's lines and the next step, each on a line of its own when there is one.
QString describe(const QString& failure, const QByteArray& standardOutput, const QByteArray& standardError);

}  // namespace CloudToolFailure
