/*
 * Loads one YAML document into a YamlValue tree by pulling events from libyaml. load() keeps the
 * open lists and mappings on a stack; a finished value, be it a scalar, an alias's copy or a
 * closed collection, goes to the innermost open collection, or becomes the root when none is open.
 * Plain scalars get their type from patterns, while untagged quoted ones stay strings. Limits on
 * bytes, depth and value count end the load with a message. For a block mapping at the root, the
 * source text of its entries is cut out as well.
 */
#include "YamlLoader.h"

#include <QHash>
#include <QRegularExpression>
#include <QVector>

#include <yaml.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The full form of the `!!str` shorthand, as libyaml reports it.
constexpr const char* kStringTag = "tag:yaml.org,2002:str";

// A list or mapping whose end has not been read yet. A mapping alternates between two states:
// while haveKey is false the next value becomes pendingKey, and while it is true the next value is
// stored under that key.
struct Frame {
    YamlValue value;
    QString anchor;
    // In code points. Used when the collection is itself a key of the root mapping.
    size_t startIndex = 0;
    // The document's value count when this collection began, so that its own count is known at its end.
    qint64 valuesBefore = 0;
    bool blockMapping = false;
    bool haveKey = false;
    YamlValue pendingKey;
};

Frame openFrame(YamlValue value, const QString& anchor, size_t startIndex, bool blockMapping, qint64 valuesBefore)
{
    Frame frame;
    frame.value = std::move(value);
    frame.anchor = anchor;
    frame.startIndex = startIndex;
    frame.blockMapping = blockMapping;
    frame.valuesBefore = valuesBefore;
    return frame;
}

// What an alias repeats. A collection is recorded when it closes, so an alias inside it cannot
// refer to it.
struct Anchored {
    YamlValue value;
    // How many values it holds, itself included.
    qint64 values = 1;
};

// Ties the libyaml parser to a scope, so each early return in load() releases it. Copying is off
// because two owners would delete the same parser.
class EventParser {
public:
    EventParser() { yaml_parser_initialize(&m_parser); }
    ~EventParser() { yaml_parser_delete(&m_parser); }
    EventParser(const EventParser&) = delete;
    EventParser& operator=(const EventParser&) = delete;

    yaml_parser_t* get() { return &m_parser; }

private:
    yaml_parser_t m_parser;
};

// Owns at most one libyaml event. parse() frees the previous event before reading the next, so
// text and anchors must be copied out of get() before the next call.
class Event {
public:
    Event() = default;
    ~Event()
    {
        if (m_filled)
            yaml_event_delete(&m_event);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    bool parse(yaml_parser_t* parser)
    {
        if (m_filled)
            yaml_event_delete(&m_event);
        // A failed parse leaves no event to free, and m_filled then keeps the destructor from
        // trying.
        m_filled = yaml_parser_parse(parser, &m_event) != 0;
        return m_filled;
    }
    const yaml_event_t& get() const { return m_event; }

private:
    yaml_event_t m_event {};
    bool m_filled = false;
};

// An absent anchor or tag is a null pointer in libyaml and becomes an empty string here.
QString fromUtf8(const yaml_char_t* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QString describeParserError(const yaml_parser_t* parser)
{
    QString problem = parser->problem ? QString::fromUtf8(parser->problem) : QStringLiteral("invalid YAML");
    if (parser->context)
        problem = QString::fromUtf8(parser->context) + QStringLiteral(", ") + problem;
    return QStringLiteral("%1 at line %2, column %3")
        .arg(problem)
        .arg(parser->problem_mark.line + 1)
        .arg(parser->problem_mark.column + 1);
}

// Picks the type by tag first, then by style: `!!str 12` and a quoted "12" are strings, plain `12`
// is an integer. A quoted scalar with another tag, such as `!!int "12"`, is resolved by its text
// as if it were plain.
YamlValue resolveScalar(const yaml_event_t& event)
{
    // The length is passed because a double-quoted scalar can hold a NUL character, at which a
    // plain C string would end.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(event.data.scalar.value),
                                           int(event.data.scalar.length));
    const QString tag = fromUtf8(event.data.scalar.tag);
    if (tag == QLatin1String(kStringTag))
        return YamlValue::fromString(text);
    if (event.data.scalar.style != YAML_PLAIN_SCALAR_STYLE && (tag.isEmpty() || tag == QLatin1String("!")))
        return YamlValue::fromString(text);
    return YamlLoader::resolvePlainScalar(text);
}

QString tooManyValues(const yaml_mark_t& mark)
{
    return QStringLiteral("more than %1 values (aliases counted with all they repeat) at line %2")
        .arg(YamlLoader::kMaxValues)
        .arg(mark.line + 1);
}

// Cuts all white space at the end, so spaces after the last word go along with the blank lines.
QString trimTrailingBlankLines(QString text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

// libyaml counts positions in code points; this slices the original text by them.
class CodePointText {
public:
    // A character outside the basic plane, such as an emoji, takes two units in a QString but one
    // here, which keeps the indexes in step with libyaml's.
    explicit CodePointText(const QString& text) : m_codePoints(text.toUcs4()) {}

    QString slice(size_t begin, size_t end) const
    {
        // An end past the text is pulled back to it; an empty or reversed range gives an empty
        // string.
        end = std::min<size_t>(end, size_t(m_codePoints.size()));
        if (begin >= end)
            return QString();
        return QString::fromUcs4(m_codePoints.constData() + begin, int(end - begin));
    }
    size_t size() const { return size_t(m_codePoints.size()); }

private:
    QVector<uint> m_codePoints;
};

}  // namespace

// Tries the patterns in order and returns the first that matches and converts; whatever is left is
// a string. Letter case counts: `True` is a boolean, `tRUE` a string.
YamlValue YamlLoader::resolvePlainScalar(const QString& text)
{
    static const QRegularExpression nullPattern(QStringLiteral("^(?:~|null|Null|NULL|)$"));
    static const QRegularExpression truePattern(QStringLiteral("^(?:true|True|TRUE|yes|Yes|YES|on|On|ON)$"));
    static const QRegularExpression falsePattern(QStringLiteral("^(?:false|False|FALSE|no|No|NO|off|Off|OFF)$"));
    static const QRegularExpression decimalPattern(QStringLiteral("^[-+]?[0-9]+$"));
    static const QRegularExpression hexPattern(QStringLiteral("^0x[0-9a-fA-F]+$"));
    static const QRegularExpression octalPattern(QStringLiteral("^0o[0-7]+$"));
    static const QRegularExpression floatPattern(
        QStringLiteral("^[-+]?(?:\\.[0-9]+|[0-9]+(?:\\.[0-9]*)?)(?:[eE][-+]?[0-9]+)?$"));
    static const QRegularExpression infinityPattern(QStringLiteral("^([-+]?)\\.(?:inf|Inf|INF)$"));
    static const QRegularExpression nanPattern(QStringLiteral("^\\.(?:nan|NaN|NAN)$"));

    // The pattern's empty alternative makes the missing value in `key:` null.
    if (nullPattern.match(text).hasMatch())
        return YamlValue();
    if (truePattern.match(text).hasMatch())
        return YamlValue::fromBool(true);
    if (falsePattern.match(text).hasMatch())
        return YamlValue::fromBool(false);
    bool ok = false;
    if (decimalPattern.match(text).hasMatch()) {
        const qint64 value = text.toLongLong(&ok, 10);
        // Digits too large for a signed 64-bit integer fall through to the float pattern:
        // 9223372036854775808 becomes a double.
        if (ok)
            return YamlValue::fromInt(value);
    }
    if (hexPattern.match(text).hasMatch()) {
        // `0x1F` gives 31. A hexadecimal number too large for 64 signed bits matches no later
        // pattern and ends up a string.
        const qint64 value = text.mid(2).toLongLong(&ok, 16);
        if (ok)
            return YamlValue::fromInt(value);
    }
    if (octalPattern.match(text).hasMatch()) {
        // `0o17` gives 15, whereas `017` has already matched the decimal pattern and is 17.
        const qint64 value = text.mid(2).toLongLong(&ok, 8);
        if (ok)
            return YamlValue::fromInt(value);
    }
    if (floatPattern.match(text).hasMatch()) {
        const double value = text.toDouble(&ok);
        if (ok)
            return YamlValue::fromDouble(value);
    }
    if (const auto match = infinityPattern.match(text); match.hasMatch()) {
        const double infinity = std::numeric_limits<double>::infinity();
        return YamlValue::fromDouble(match.captured(1) == QLatin1String("-") ? -infinity : infinity);
    }
    if (nanPattern.match(text).hasMatch())
        return YamlValue::fromDouble(std::nan(""));
    return YamlValue::fromString(text);
}

Result<YamlDocument> YamlLoader::load(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto fail = [](const QString& reason) { return Result<YamlDocument>(Failure(reason)); };
    if (utf8.size() > kMaxTextBytes)
        return fail(QStringLiteral("the YAML text is %1 bytes, more than the %2 bytes allowed")
                        .arg(utf8.size())
                        .arg(kMaxTextBytes));
    EventParser parser;
    // libyaml reads straight from this buffer without copying it, so utf8 must stay alive and
    // unchanged while events are parsed.
    yaml_parser_set_input_string(parser.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                 size_t(utf8.size()));

    YamlDocument document;
    std::vector<Frame> stack;
    QHash<QString, Anchored> anchors;
    qint64 values = 0;
    // Code-point positions of the root mapping's keys, in source order; they become the borders
    // between the entry sources.
    std::vector<size_t> topLevelKeyStarts;
    bool rootIsBlockMapping = false;
    bool documentDone = false;

    // Puts a finished value in its place. A collection must be off the stack before it is
    // delivered, since the top frame is taken as the parent.
    auto deliver = [&](YamlValue value, const QString& anchor, size_t startIndex, qint64 valueCount) {
        // Recorded before the value is moved into the tree. A repeated anchor name replaces the
        // earlier one, so later aliases get the newer value.
        if (!anchor.isEmpty())
            anchors.insert(anchor, Anchored {value, valueCount});
        if (stack.empty()) {
            document.root = std::move(value);
            // Ends the event loop, so a second document in the text is ignored.
            documentDone = true;
            return;
        }
        Frame& parent = stack.back();
        if (parent.value.isList()) {
            parent.value.append(std::move(value));
        } else if (!parent.haveKey) {
            // One open frame means that the parent is the root, so this value is a top-level key.
            if (stack.size() == 1)
                topLevelKeyStarts.push_back(startIndex);
            parent.pendingKey = std::move(value);
            parent.haveKey = true;
        } else {
            parent.value.insert(std::move(parent.pendingKey), std::move(value));
            parent.pendingKey = YamlValue();
            parent.haveKey = false;
        }
    };

    Event event;
    while (!documentDone) {
        if (!event.parse(parser.get()))
            return fail(describeParserError(parser.get()));
        const yaml_event_t& current = event.get();
        // An alias gets no anchor here: its anchor field names the value it repeats and defines
        // nothing new.
        const QString anchor = [&] {
            switch (current.type) {
            case YAML_SCALAR_EVENT:
                return fromUtf8(current.data.scalar.anchor);
            case YAML_SEQUENCE_START_EVENT:
                return fromUtf8(current.data.sequence_start.anchor);
            case YAML_MAPPING_START_EVENT:
                return fromUtf8(current.data.mapping_start.anchor);
            default:
                return QString();
            }
        }();
        switch (current.type) {
        // Comes up for text that holds no document, such as an empty one; a delivered root has
        // already ended the loop.
        case YAML_STREAM_END_EVENT:
        case YAML_DOCUMENT_END_EVENT:
            documentDone = true;
            break;
        case YAML_SCALAR_EVENT:
            if (++values > kMaxValues)
                return fail(tooManyValues(current.start_mark));
            deliver(resolveScalar(current), anchor, current.start_mark.index, 1);
            break;
        case YAML_ALIAS_EVENT: {
            const QString name = fromUtf8(current.data.alias.anchor);
            const auto anchored = anchors.constFind(name);
            if (anchored == anchors.cend())
                return fail(QStringLiteral("unknown alias *%1 at line %2").arg(name).arg(current.start_mark.line + 1));
            // Counted before the copy is made, so that a bomb of aliases never gets built.
            values += anchored->values;
            if (values > kMaxValues)
                return fail(tooManyValues(current.start_mark));
            deliver(anchored->value, QString(), current.start_mark.index, anchored->values);
            break;
        }
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
            // The stack holds the collections around this one, so kMaxDepth may be open at once
            // and one more is refused.
            if (stack.size() >= size_t(kMaxDepth)) {
                return fail(QStringLiteral("lists and mappings nest deeper than %1 levels at line %2")
                                .arg(kMaxDepth)
                                .arg(current.start_mark.line + 1));
            }
            if (++values > kMaxValues)
                return fail(tooManyValues(current.start_mark));
            const bool isList = current.type == YAML_SEQUENCE_START_EVENT;
            const bool blockMapping = !isList && current.data.mapping_start.style == YAML_BLOCK_MAPPING_STYLE;
            // values already includes this collection, hence the 1 taken off.
            stack.push_back(openFrame(isList ? YamlValue::list() : YamlValue::map(), anchor, current.start_mark.index,
                                      blockMapping, values - 1));
            if (stack.size() == 1)
                rootIsBlockMapping = blockMapping;
            break;
        }
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT: {
            // Moved out before the pop, which destroys the frame and uncovers the parent for
            // deliver().
            Frame finished = std::move(stack.back());
            stack.pop_back();
            // The difference covers the collection and all it holds: with 4 values before it and
            // three scalars inside, the total is 8 at its end, and 8 - 4 = 4.
            deliver(std::move(finished.value), finished.anchor, finished.startIndex, values - finished.valuesBefore);
            break;
        }
        // Stream and document starts carry no value.
        default:
            break;
        }
    }

    // Key starts and entries are paired by index, so sources are given only when the counts agree.
    // A root in flow style, such as `{a: 1}`, gets none.
    if (rootIsBlockMapping && topLevelKeyStarts.size() == document.root.entries().size()) {
        const CodePointText source(text);
        for (size_t i = 0; i < topLevelKeyStarts.size(); ++i) {
            // An entry runs up to the next key, so comments between two entries go with the upper
            // one. With `a: 1` on the first line and `b: 2` on the second, the keys start at 0 and
            // 5, and the first slice is trimmed to `a: 1`.
            const size_t end = i + 1 < topLevelKeyStarts.size() ? topLevelKeyStarts[i + 1] : source.size();
            document.entrySources.append(trimTrailingBlankLines(source.slice(topLevelKeyStarts[i], end)));
        }
        if (!topLevelKeyStarts.empty()) {
            QStringList comments;
            // Of the text before the first key only comment lines are kept; blank lines and a
            // `---` marker drop out.
            const auto lines = source.slice(0, topLevelKeyStarts.front()).split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                if (line.trimmed().startsWith(QLatin1Char('#')))
                    comments.append(trimTrailingBlankLines(line));
            }
            document.leadingSource = comments.join(QLatin1Char('\n'));
        }
    }
    return document;
}
