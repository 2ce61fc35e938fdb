#pragma once

#include "PrecompiledCharsMap.h"
#include "Result.h"
#include "UnigramModel.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The XLM-RoBERTa tokenizer of a tokenizer folder (`tokenizer.json`, `tokenizer_config.json`): added
// tokens taken out of the raw text, a normaliser (precompiled character map, replacements), the
// Metaspace pre-tokeniser, a Unigram model, and the template that puts the special tokens around.
class UnigramTokenizer {
public:
    // The tokenizer of the folder; else why it cannot be used.
    static Result<std::unique_ptr<UnigramTokenizer>> load(const QString& folder);
    // The tokenizer of the two files' contents; else what is wrong with them.
    static Result<std::unique_ptr<UnigramTokenizer>> fromJson(const QByteArray& tokenizerJson,
                                                              const QByteArray& tokenizerConfigJson);

    // The token identifiers of the text, with the special tokens added.
    std::vector<std::int32_t> encode(const QString& text) const;

    struct AddedToken {
        QString content;
        std::int32_t id = 0;
        // Whether white space next to the token on that side belongs to it.
        bool stripLeft = false;
        bool stripRight = false;
    };
    struct Replacement {
        QRegularExpression pattern;
        QString content;
    };
    // Where the encoded text goes between the template's special tokens.
    struct TemplatePart {
        std::vector<std::int32_t> specialIds;
        bool isSequence = false;
    };
    enum class PrependScheme { Always, First, Never };

private:
    UnigramTokenizer() = default;

    // The identifiers of one stretch of text that holds no added token.
    void encodeSegment(const QString& segment, bool startsText, std::vector<std::int32_t>& ids) const;

    std::vector<AddedToken> m_addedTokens;
    std::optional<PrecompiledCharsMap> m_charsMap;
    std::vector<Replacement> m_replacements;
    std::string m_metaspace;
    PrependScheme m_prependScheme = PrependScheme::Always;
    bool m_splitOnMetaspace = true;
    std::unique_ptr<UnigramModel> m_model;
    std::vector<TemplatePart> m_template;
};
