/*
 * Turns a recorded tool use into what its card shows: an icon, a label and a one-line summary. The
 * icon and label come from one table searched by tool name, with fallbacks for unlisted tools. The
 * summary parses the raw input anew at each call and picks the member that suits the tool.
 */
#include "ChatToolUse.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

#include <optional>

namespace {

struct ToolLook {
    const char* name;
    const char* icon;
    const char* label;
};

// Compared whole and case-sensitively, in this order.
constexpr ToolLook kToolLooks[] = {
    {"Read", "doc.text", "ファイルを読む"},
    {"Edit", "pencil", "ファイルを編集"},
    {"Write", "doc.badge.plus", "ファイルを作成"},
    {"Bash", "terminal", "コマンドを実行"},
    {"Grep", "magnifyingglass", "コードを検索"},
    {"Glob", "folder.badge.magnifyingglass", "ファイルを検索"},
    {"WebSearch", "globe", "Web検索"},
    {"WebFetch", "arrow.down.doc", "Webページ取得"},
    {"Agent", "person.2", "サブエージェント"},
    {"recall_memory", "brain.head.profile", "メモリ検索"},
};

// The result points into the static table, so it stays valid; null means the tool is not listed.
const ToolLook* lookOf(const QString& name)
{
    for (const ToolLook& look : kToolLooks) {
        if (name == QLatin1String(look.name))
            return &look;
    }
    return nullptr;
}

// The last component of a file path; a trailing "/" does not make it empty.
QString lastPathComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    // Without a "/" lastIndexOf gives -1, so mid(0) keeps the whole text; "/a/b/" has become
    // "/a/b" by now and gives "b".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The first `count` user-perceived characters of `text`.
QString firstGraphemes(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    // Counting grapheme boundaries instead of QChars keeps a cut from splitting a surrogate pair
    // or an accented letter.
    while (seen < count && finder.toNextBoundary() != -1)
        ++seen;
    // If the text ends before `count` boundaries it is returned whole: "abc" with 5 stops at 3.
    return seen < count ? text : text.left(finder.position());
}

}  // namespace

QString ChatToolUse::iconName() const
{
    const ToolLook* look = lookOf(name);
    return QString::fromUtf8(look ? look->icon : "wrench");
}

QString ChatToolUse::displayName() const
{
    const ToolLook* look = lookOf(name);
    return look ? QString::fromUtf8(look->label) : name;
}

QString ChatToolUse::inputSummary() const
{
    // Input that is still streaming is usually incomplete JSON, which does not parse and so gives
    // an empty summary.
    const QJsonDocument document = QJsonDocument::fromJson(input.toUtf8());
    if (!document.isObject())
        return QString();
    const QJsonObject object = document.object();
    // A missing member and one that is not a string both come back as nothing.
    const auto member = [&object](const char* key) -> std::optional<QString> {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    if (name == QLatin1String("Read") || name == QLatin1String("Edit") || name == QLatin1String("Write")) {
        const std::optional<QString> path = member("file_path");
        return path ? lastPathComponent(*path) : QString();
    }
    if (name == QLatin1String("Bash")) {
        const std::optional<QString> command = member("command");
        return command ? firstGraphemes(command->trimmed(), 80) : QString();
    }
    if (name == QLatin1String("Grep") || name == QLatin1String("Glob"))
        return member("pattern").value_or(QString());
    if (name == QLatin1String("recall_memory"))
        return member("query").value_or(QString());
    // Listed tools such as "WebSearch" and "Agent" also end here: they have a label but no
    // summary.
    return QString();
}
