#include "TypedText.h"

namespace TypedText {

QString withoutControlCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar character : text) {
        if (character.category() != QChar::Other_Control)
            kept.append(character);
    }
    return kept;
}

}  // namespace TypedText
