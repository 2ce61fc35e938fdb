/*
 * Builds a tokenizer from its two JSON files and turns text into token identifiers. load reads the
 * files and fromJson checks and stores their settings, refusing what encoding could not honour.
 * encode cuts the text at added tokens and passes the stretches between them to encodeSegment,
 * which normalises them, marks the spaces, splits words and asks the Unigram model for pieces. The
 * resulting sequence is finally placed into the template with its special tokens. Added tokens are
 * looked for in the raw text, before normalisation.
 */
#include "UnigramTokenizer.h"

#include "RegularFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Loaded = Result<std::unique_ptr<UnigramTokenizer>>;

// The real vocabulary's file is some 17 MB.
constexpr qint64 kMaxTokenizerBytes = 256 * 1024 * 1024;
constexpr qint64 kMaxConfigBytes = 4 * 1024 * 1024;

// The tokenizer classes whose files this reader understands.
const QStringList kSupportedClasses = {QStringLiteral("XLMRobertaTokenizer"), QStringLiteral("XLMRobertaTokenizerFast")};

QString typeOf(const QJsonObject& object)
{
    return object.value(QLatin1String("type")).toString();
}

// Calls itself for the parts of a Sequence. The map and the replacements are collected separately:
// encodeSegment applies the map first, then the replacements in the order they were found here. On
// failure the outputs may be partly filled, and fromJson then drops the whole tokenizer.
Result<void> readNormalizer(const QJsonObject& normalizer, std::optional<PrecompiledCharsMap>& charsMap,
                            std::vector<UnigramTokenizer::Replacement>& replacements)
{
    const QString type = typeOf(normalizer);
    if (type == QLatin1String("Sequence")) {
        for (const QJsonValue& part : normalizer.value(QLatin1String("normalizers")).toArray()) {
            if (Result<void> read = readNormalizer(part.toObject(), charsMap, replacements); !read.ok())
                return read;
        }
        return {};
    }
    if (type == QLatin1String("Precompiled")) {
        const QByteArray bytes =
            QByteArray::fromBase64(normalizer.value(QLatin1String("precompiled_charsmap")).toString().toLatin1());
        // There is one slot for a map, so a second one is refused rather than put in place of the
        // first.
        if (charsMap)
            return Failure {QStringLiteral("tokenizer.json has more than one precompiled character map")};
        charsMap = PrecompiledCharsMap::fromBytes(bytes);
        if (!charsMap)
            return Failure {QStringLiteral("the precompiled character map in tokenizer.json is damaged")};
        return {};
    }
    if (type == QLatin1String("Replace")) {
        const QJsonObject pattern = normalizer.value(QLatin1String("pattern")).toObject();
        UnigramTokenizer::Replacement replacement;
        // A Regex is compiled as it stands, while a String is escaped so that a character such as
        // "." matches itself alone.
        if (pattern.contains(QLatin1String("Regex")))
            replacement.pattern = QRegularExpression(pattern.value(QLatin1String("Regex")).toString());
        else
            replacement.pattern =
                QRegularExpression(QRegularExpression::escape(pattern.value(QLatin1String("String")).toString()));
        // An empty pattern would match between all characters. This also catches a pattern object
        // with neither key, whose text reads as empty.
        if (!replacement.pattern.isValid() || replacement.pattern.pattern().isEmpty())
            return Failure {QStringLiteral("tokenizer.json has a replacement with an unusable pattern")};
        replacement.content = normalizer.value(QLatin1String("content")).toString();
        replacements.push_back(std::move(replacement));
        return {};
    }
    return Failure {QStringLiteral("tokenizer.json uses the normalizer \"%1\", which is not supported").arg(type)};
}

// The identifier of a token named in the template or the configuration.
std::optional<std::vector<std::int32_t>> specialIds(const QJsonObject& specialTokens, const QString& name)
{
    // An unknown name and a missing list both give an empty array, so both count as not found.
    const QJsonArray ids = specialTokens.value(name).toObject().value(QLatin1String("ids")).toArray();
    if (ids.isEmpty())
        return std::nullopt;
    std::vector<std::int32_t> result;
    for (const QJsonValue& id : ids)
        result.push_back(id.toInt());
    return result;
}

// Fills `parts` with the order in which encode puts the output together: fixed identifiers, and
// places for the encoded text.
Result<void> readTemplate(const QJsonObject& processor, std::vector<UnigramTokenizer::TemplatePart>& parts)
{
    const QString type = typeOf(processor);
    if (type == QLatin1String("RobertaProcessing")) {
        const QJsonArray start = processor.value(QLatin1String("cls")).toArray();
        const QJsonArray end = processor.value(QLatin1String("sep")).toArray();
        // Each of the two entries is a pair of token text and identifier, hence index 1: ["<s>",
        // 0] and ["</s>", 2] put 0 before the text's identifiers and 2 after them.
        parts = {{{start.at(1).toInt()}, false}, {{}, true}, {{end.at(1).toInt()}, false}};
        return {};
    }
    if (type != QLatin1String("TemplateProcessing"))
        return Failure {QStringLiteral("tokenizer.json uses the post-processor \"%1\", which is not supported").arg(type)};
    const QJsonObject specialTokens = processor.value(QLatin1String("special_tokens")).toObject();
    // The template for a single text; encode takes one text at a time.
    for (const QJsonValue& item : processor.value(QLatin1String("single")).toArray()) {
        const QJsonObject object = item.toObject();
        if (object.contains(QLatin1String("Sequence"))) {
            parts.push_back({{}, true});
            continue;
        }
        const QString name = object.value(QLatin1String("SpecialToken")).toObject().value(QLatin1String("id")).toString();
        const auto ids = specialIds(specialTokens, name);
        if (!ids)
            return Failure {QStringLiteral("the template in tokenizer.json names the unknown token \"%1\"").arg(name)};
        // One special token may stand for several identifiers, so the whole list is kept.
        parts.push_back({*ids, false});
    }
    return {};
}

}  // namespace

Loaded UnigramTokenizer::load(const QString& folder)
{
    const auto config = RegularFile::read(folder + QStringLiteral("/tokenizer_config.json"), kMaxConfigBytes);
    // A missing configuration gets a message that names the folder; other read errors keep their
    // own.
    if (!config.ok())
        return config.reason().reason == FileReadError::Reason::Missing
            ? Failure {QStringLiteral("The tokenizer configuration tokenizer_config.json is missing from %1").arg(folder)}
            : failureOf(config.reason());
    const auto data = RegularFile::read(folder + QStringLiteral("/tokenizer.json"), kMaxTokenizerBytes);
    if (!data.ok())
        return failureOf(data.reason());
    return fromJson(data.value(), config.value());
}

Loaded UnigramTokenizer::fromJson(const QByteArray& tokenizerJson, const QByteArray& tokenizerConfigJson)
{
    // Unreadable JSON gives an empty object here, so it is reported below as an unsupported class
    // with an empty name.
    const QJsonObject config = QJsonDocument::fromJson(tokenizerConfigJson).object();
    const QString tokenizerClass = config.value(QLatin1String("tokenizer_class")).toString();
    if (!kSupportedClasses.contains(tokenizerClass))
        return Failure {QStringLiteral("The tokenizer class \"%1\" is not supported; expected %2")
            .arg(tokenizerClass, kSupportedClasses.join(QStringLiteral(" or ")))};

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(tokenizerJson, &parseError);
    if (!document.isObject())
        return Failure {QStringLiteral("tokenizer.json is not valid JSON: %1").arg(parseError.errorString())};
    const QJsonObject root = document.object();
    // Filled in step by step; a failure below destroys it, so callers get a complete tokenizer or
    // none.
    std::unique_ptr<UnigramTokenizer> tokenizer(new UnigramTokenizer);

    const QJsonObject model = root.value(QLatin1String("model")).toObject();
    if (typeOf(model) != QLatin1String("Unigram"))
        return Failure {QStringLiteral("tokenizer.json holds a \"%1\" model; only Unigram is supported").arg(typeOf(model))};
    if (model.value(QLatin1String("byte_fallback")).toBool())
        return Failure {QStringLiteral("tokenizer.json asks for byte fallback, which is not supported")};
    // A piece's position in this list is its identifier, so entries must be neither skipped nor
    // reordered.
    std::vector<std::pair<std::string, double>> pieces;
    for (const QJsonValue& entry : model.value(QLatin1String("vocab")).toArray()) {
        const QJsonArray pair = entry.toArray();
        pieces.emplace_back(pair.at(0).toString().toStdString(), pair.at(1).toDouble());
    }
    // A missing identifier becomes -1 and is refused below, together with one outside the
    // vocabulary.
    const int unknownId = model.value(QLatin1String("unk_id")).toInt(-1);
    if (pieces.empty() || unknownId < 0 || unknownId >= int(pieces.size()))
        return Failure {QStringLiteral("tokenizer.json has no vocabulary or no unknown token")};
    tokenizer->m_model = std::make_unique<UnigramModel>(std::move(pieces), unknownId);

    for (const QJsonValue& entry : root.value(QLatin1String("added_tokens")).toArray()) {
        const QJsonObject token = entry.toObject();
        AddedToken added{token.value(QLatin1String("content")).toString(), token.value(QLatin1String("id")).toInt(),
                         token.value(QLatin1String("lstrip")).toBool(), token.value(QLatin1String("rstrip")).toBool()};
        // An added token with no text would match everywhere without moving encode's position
        // forward, and its loop would not end.
        if (!added.content.isEmpty())
            tokenizer->m_addedTokens.push_back(std::move(added));
    }

    const QJsonValue normalizer = root.value(QLatin1String("normalizer"));
    // Without a normalizer object there is no map and no replacement, and segments pass unchanged.
    if (normalizer.isObject()) {
        if (Result<void> read = readNormalizer(normalizer.toObject(), tokenizer->m_charsMap, tokenizer->m_replacements);
            !read.ok())
            return read.reason();
    }

    const QJsonObject preTokenizer = root.value(QLatin1String("pre_tokenizer")).toObject();
    if (typeOf(preTokenizer) != QLatin1String("Metaspace"))
        return Failure {QStringLiteral("tokenizer.json uses the pre-tokenizer \"%1\"; only Metaspace is supported")
            .arg(typeOf(preTokenizer))};
    tokenizer->m_metaspace = preTokenizer.value(QLatin1String("replacement")).toString(QStringLiteral("\u2581")).toStdString();
    // An explicit scheme wins over add_prefix_space, which is consulted when the scheme is absent
    // or empty. Other values leave m_prependScheme as it was initialised.
    const QString scheme = preTokenizer.value(QLatin1String("prepend_scheme")).toString();
    if (scheme == QLatin1String("first"))
        tokenizer->m_prependScheme = PrependScheme::First;
    else if (scheme == QLatin1String("never")
             || (scheme.isEmpty() && !preTokenizer.value(QLatin1String("add_prefix_space")).toBool(true)))
        tokenizer->m_prependScheme = PrependScheme::Never;
    tokenizer->m_splitOnMetaspace = preTokenizer.value(QLatin1String("split")).toBool(true);
    // An empty mark would give encodeSegment words of no length, and its loop would stand still.
    if (tokenizer->m_metaspace.empty())
        return Failure {QStringLiteral("tokenizer.json has an empty Metaspace replacement")};

    const QJsonValue processor = root.value(QLatin1String("post_processor"));
    if (processor.isObject()) {
        if (Result<void> read = readTemplate(processor.toObject(), tokenizer->m_template); !read.ok())
            return read.reason();
    } else {
        // With no post-processor the output is the bare text sequence.
        tokenizer->m_template = {{{}, true}};
    }
    return tokenizer;
}

// Positions count UTF-16 units. `segmentStart` marks the first unit not yet encoded and `position`
// the place being tried; both jump past a token once it is matched, so matches cannot overlap. An
// empty text yields just the template's fixed identifiers.
std::vector<std::int32_t> UnigramTokenizer::encode(const QString& text) const
{
    std::vector<std::int32_t> sequence;
    int segmentStart = 0;
    int position = 0;
    while (position < text.size()) {
        // The longest added token that starts here.
        const AddedToken* match = nullptr;
        for (const AddedToken& token : m_addedTokens) {
            // Of two tokens that start here the longer wins whatever their order in the file; with
            // equal lengths the earlier one stays.
            if (text.midRef(position).startsWith(token.content) && (!match || token.content.size() > match->content.size()))
                match = &token;
        }
        if (!match) {
            ++position;
            continue;
        }
        int matchStart = position;
        int matchEnd = position + match->content.size();
        // Whitespace before the token is swallowed, but not back past segmentStart, where the
        // previous token's match ended.
        if (match->stripLeft) {
            while (matchStart > segmentStart && text.at(matchStart - 1).isSpace())
                --matchStart;
        }
        if (match->stripRight) {
            while (matchEnd < text.size() && text.at(matchEnd).isSpace())
                ++matchEnd;
        }
        // The text before the token is encoded first, to keep the identifiers in reading order.
        // When a token directly follows another, this segment is empty and adds nothing.
        encodeSegment(text.mid(segmentStart, matchStart - segmentStart), segmentStart == 0, sequence);
        sequence.push_back(match->id);
        segmentStart = position = matchEnd;
    }
    // Whatever follows the last token; this is the whole text when no token matched.
    encodeSegment(text.mid(segmentStart), segmentStart == 0, sequence);

    std::vector<std::int32_t> ids;
    for (const TemplatePart& part : m_template) {
        const std::vector<std::int32_t>& source = part.isSequence ? sequence : part.specialIds;
        ids.insert(ids.end(), source.begin(), source.end());
    }
    return ids;
}

// Appends one segment's identifiers to `ids`. `startsText` matters for the First scheme alone,
// where just the segment at the start of the text gets a mark put before it.
void UnigramTokenizer::encodeSegment(const QString& segment, bool startsText, std::vector<std::int32_t>& ids) const
{
    QString normalized = m_charsMap ? QString::fromStdString(m_charsMap->normalize(segment.toStdString())) : segment;
    // Each replacement works on the result of the one before it, so their order counts.
    for (const Replacement& replacement : m_replacements)
        normalized.replace(replacement.pattern, replacement.content);
    // Must come before the mark is put in front, or an empty segment would turn into a word made
    // of the mark alone.
    if (normalized.isEmpty())
        return;

    std::string text;
    const std::string utf8 = normalized.toStdString();
    // Going byte by byte is enough: in UTF-8 the space byte does not occur inside a longer
    // character.
    for (const char byte : utf8) {
        if (byte == ' ')
            text += m_metaspace;
        else
            text += byte;
    }
    const bool prepend = m_prependScheme == PrependScheme::Always || (m_prependScheme == PrependScheme::First && startsText);
    // Text that already begins with the mark, for instance because it began with a space, does not
    // get a second one.
    if (prepend && text.compare(0, m_metaspace.size(), m_metaspace) != 0)
        text.insert(0, m_metaspace);

    // Each word runs from one replacement character to the next.
    size_t wordStart = 0;
    while (wordStart < text.size()) {
        // The search starts behind the current word's own mark, which would otherwise be found
        // again and give an empty word. So "▁a▁b" splits into "▁a" and "▁b". Without splitting,
        // the whole segment is one word.
        size_t wordEnd = m_splitOnMetaspace ? text.find(m_metaspace, wordStart + m_metaspace.size()) : std::string::npos;
        if (wordEnd == std::string::npos)
            wordEnd = text.size();
        // The search above skips as many bytes as the mark has, even when the word has none. In
        // "a▁b" with the three-byte mark it starts at byte 3 and misses the mark at byte 1; this
        // second search finds it, giving "a" and then "▁b".
        if (m_splitOnMetaspace && text.compare(wordStart, m_metaspace.size(), m_metaspace) != 0) {
            // Text before the first replacement character is a word of its own.
            wordEnd = std::min(wordEnd, text.find(m_metaspace, wordStart));
        }
        // Words are encoded independently, so no piece can span two of them, and runs of unknown
        // characters merge within one word at most.
        const std::vector<std::int32_t> pieces = m_model->encode(std::string_view(text).substr(wordStart, wordEnd - wordStart));
        ids.insert(ids.end(), pieces.begin(), pieces.end());
        wordStart = wordEnd;
    }
}
