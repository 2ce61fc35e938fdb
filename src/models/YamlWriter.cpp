/*
 * Turns generic YAML values into block-style lines and decides how each string must be quoted. An
 * entry goes through entryLinesAt(), which puts a scalar or empty collection on the key's line and
 * passes anything larger to blockLines(); the two call each other down the tree with a growing
 * indent. Strings end in scalar(), which asks isSafePlain() and falls back to doubleQuoted(). The
 * plain check and the number output both consult YamlLoader, so the writer follows the reader's
 * own typing rules.
 */
#include "YamlWriter.h"

#include "YamlLoader.h"

#include <cmath>

namespace {

// Tab, newline and carriage return fall under 0x20, so a string holding one is never written
// plain. The values above 0x7F are Unicode line breaks and the byte order mark.
bool isBreakOrControl(QChar c)
{
    const ushort code = c.unicode();
    return code < 0x20 || code == 0x7F || code == 0x85 || code == 0x2028 || code == 0x2029 || code == 0xFEFF;
}

QString indentation(int spaces)
{
    return QString(spaces, QLatin1Char(' '));
}

QString scalarText(const YamlValue& value)
{
    switch (value.type()) {
    case YamlValue::Type::Null:
        return QStringLiteral("null");
    case YamlValue::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case YamlValue::Type::Int:
        return QString::number(value.toInt());
    case YamlValue::Type::Double: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return QStringLiteral(".nan");
        if (std::isinf(number))
            return number < 0 ? QStringLiteral("-.inf") : QStringLiteral(".inf");
        // Seventeen significant digits are enough to restore any double exactly. A whole number
        // loses its point in this format: 1.0 prints as "1", which would come back as an integer,
        // so ".0" is added to give "1.0".
        QString text = QString::number(number, 'g', 17);
        if (!YamlLoader::resolvePlainScalar(text).isDouble())
            text += QStringLiteral(".0");
        return text;
    }
    case YamlValue::Type::String:
        return YamlWriter::scalar(value.toString());
    case YamlValue::Type::List:
        return QStringLiteral("[]");
    case YamlValue::Type::Map:
        return QStringLiteral("{}");
    }
    return QString();
}

bool isNestedBlock(const YamlValue& value)
{
    // Empty collections do not count as nested, because block style has no lines to show for them;
    // scalarText() writes them as [] or {}.
    return (value.isList() && !value.items().empty()) || (value.isMap() && !value.entries().empty());
}

QStringList blockLines(const YamlValue& value, int indent);

QStringList entryLinesAt(const QString& keyText, const YamlValue& value, int indent)
{
    if (!isNestedBlock(value))
        return {indentation(indent) + keyText + QStringLiteral(": ") + scalarText(value)};
    QStringList lines {indentation(indent) + keyText + QLatin1Char(':')};
    // With key "a", indent 0 and a list holding 1, this gives "a:" followed by "  - 1".
    lines += blockLines(value, indent + 2);
    return lines;
}

QStringList blockLines(const YamlValue& value, int indent)
{
    QStringList lines;
    if (value.isMap()) {
        for (const auto& entry : value.entries()) {
            const QString keyText = entry.key.isString() ? YamlWriter::scalar(entry.key.toString()) : scalarText(entry.key);
            lines += entryLinesAt(keyText, entry.value, indent);
        }
        return lines;
    }
    for (const auto& item : value.items()) {
        if (!isNestedBlock(item)) {
            lines.append(indentation(indent) + QStringLiteral("- ") + scalarText(item));
            continue;
        }
        // The item's own lines sit two columns deeper; its first line takes the "- " in that space.
        QStringList itemLines = blockLines(item, indent + 2);
        // For indent 0 and a mapping with a and b, the lines "  a: 1" and "  b: 2" become "- a: 1"
        // and "  b: 2", which keeps the keys aligned. first() is valid because isNestedBlock() has
        // ruled out an empty item.
        itemLines.first().replace(indent, 2, QStringLiteral("- "));
        lines += itemLines;
    }
    return lines;
}

}  // namespace

bool YamlWriter::isSafePlain(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (isBreakOrControl(c))
            return false;
    }
    if (text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' '))
        return false;
    static const QString alwaysQuotedStarts = QStringLiteral("[]{},#&*!|>'\"%@`");
    if (alwaysQuotedStarts.contains(text.front()))
        return false;
    static const QString indicatorStarts = QStringLiteral("-?:");
    // These characters are indicators only when alone or before a space: "-x" may stay plain,
    // while "- x" would start a list item.
    if (indicatorStarts.contains(text.front()) && (text.size() == 1 || text.at(1) == QLatin1Char(' ')))
        return false;
    // "a:b" passes, but "a: b" or a trailing colon would read as a mapping key, and " #" would
    // start a comment and cut the text short.
    if (text.contains(QLatin1String(": ")) || text.endsWith(QLatin1Char(':')) || text.contains(QLatin1String(" #")))
        return false;
    // Words such as yes, null or 12 get this far, yet would come back as another type, so they
    // need quotes.
    return YamlLoader::resolvePlainScalar(text).isString();
}

QString YamlWriter::doubleQuoted(const QString& text)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            result += QStringLiteral("\\\\");
            break;
        case '"':
            result += QStringLiteral("\\\"");
            break;
        case '\n':
            result += QStringLiteral("\\n");
            break;
        case '\r':
            result += QStringLiteral("\\r");
            break;
        case '\t':
            result += QStringLiteral("\\t");
            break;
        case 0x85:
            result += QStringLiteral("\\N");
            break;
        case 0x2028:
            result += QStringLiteral("\\L");
            break;
        case 0x2029:
            result += QStringLiteral("\\P");
            break;
        case 0xFEFF:
            result += QStringLiteral("\\uFEFF");
            break;
        default:
            // Only codes below 0x20 and 0x7F are left for this branch, so two hex digits suffice:
            // 0x1B becomes \x1B and 0x07 becomes \x07. The longer codes have cases of their own
            // above.
            if (isBreakOrControl(c))
                result += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
            else
                result += c;
        }
    }
    result += QLatin1Char('"');
    return result;
}

QString YamlWriter::scalar(const QString& text)
{
    return isSafePlain(text) ? text : doubleQuoted(text);
}

QString YamlWriter::freeText(const QString& text)
{
    // This is stricter than scalar(): "a:b" is quoted here although it would be readable plain.
    // Text without these marks still goes through scalar(), so "true" is quoted too.
    const bool marked = text.contains(QLatin1Char(':')) || text.contains(QLatin1Char('#'))
        || text.contains(QLatin1Char('"')) || text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    return marked ? doubleQuoted(text) : scalar(text);
}

QStringList YamlWriter::entryLines(const QString& key, const YamlValue& value)
{
    return entryLinesAt(scalar(key), value, 0);
}
