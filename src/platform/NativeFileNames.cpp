/*
 * Converts between bytes and text as UTF-8, except that a byte outside any valid character becomes
 * one code unit, 0xDC00 plus the byte, and turns back into that byte on the way out. Decoding
 * finds such bytes with characterLength(); encoding and shown() recognise them by their range.
 * Both directions must use the same offset and range, or names no longer survive the round trip.
 */
#include "NativeFileNames.h"

#include <QTextCodec>

namespace {

constexpr ushort kFirstKeptByte = 0xDC80;
constexpr ushort kLastKeptByte = 0xDCFF;

// The length of the UTF-8 character starting at `data`, 0 when there is none there (a stray byte, an
// overlong form, a surrogate, beyond U+10FFFF), -1 when the input ends inside a valid start.
int characterLength(const uchar* data, int available)
{
    const uchar lead = data[0];
    int length = 0;
    uint lowest = 0;
    uint value = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        lowest = 0x80;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        lowest = 0x800;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        lowest = 0x10000;
        value = lead & 0x07;
    } else {
        return 0;
    }
    for (int index = 1; index < length; ++index) {
        if (index >= available)
            return -1;
        if ((data[index] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (data[index] & 0x3F);
    }
    // The bit patterns alone would accept C0 80, whose value 0 is below the two-byte minimum 0x80.
    // Accepting it would lose the original bytes, since 0 encodes back as one byte.
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

class KeptBytesCodec : public QTextCodec {
public:
    QByteArray name() const override { return QByteArrayLiteral("UTF-8 keeping stray bytes"); }
    // Not a registered character set's number: nothing may take it for plain UTF-8.
    int mibEnum() const override { return 0x7B1D; }

protected:
    QString convertToUnicode(const char* input, int length, ConverterState* state) const override
    {
        // A decoder reading a stream keeps a character cut at the end of one piece for the next.
        QByteArray joined;
        // state_data[2] counts the bytes held over, at most three; they are packed two to a word
        // in the first two words. They go in front of the new input, and all three words are
        // cleared because storing uses |=.
        if (state && state->state_data[2] > 0) {
            for (uint index = 0; index < state->state_data[2]; ++index)
                joined.append(char((state->state_data[index / 2] >> ((index % 2) * 8)) & 0xFF));
            joined.append(input, length);
            state->state_data[0] = state->state_data[1] = state->state_data[2] = 0;
            input = joined.constData();
            length = joined.size();
        }
        const auto* data = reinterpret_cast<const uchar*>(input);
        QString text;
        text.reserve(length);
        int index = 0;
        int run = 0;
        // Bytes from `run` up to `index` are valid characters not yet converted; each stray byte
        // ends such a stretch.
        const auto flush = [&] {
            if (index > run)
                text.append(QString::fromUtf8(input + run, index - run));
        };
        while (index < length) {
            const int size = characterLength(data + index, length - index);
            if (size > 0) {
                index += size;
                continue;
            }
            flush();
            // With E2 82 at the end of a piece, state_data[0] becomes 0x82E2 and the count 2.
            // Without a state there is no next piece, so the lead byte is kept as a stray and
            // scanning resumes one byte later.
            if (size == -1 && state) {
                const int kept = length - index;
                for (int byte = 0; byte < kept; ++byte)
                    state->state_data[byte / 2] |= uint(data[index + byte]) << ((byte % 2) * 8);
                state->state_data[2] = uint(kept);
                return text;
            }
            // A lone E9 becomes U+DCE9, and encoding subtracts 0xDC00 to get E9 again.
            text.append(QChar(ushort(0xDC00 + data[index])));
            run = ++index;
        }
        flush();
        return text;
    }

    QByteArray convertFromUnicode(const QChar* input, int length, ConverterState*) const override
    {
        QByteArray bytes;
        bytes.reserve(length);
        int start = 0;
        for (int index = 0; index < length; ++index) {
            const ushort unit = input[index].unicode();
            // The second half of a real pair can fall in the same range: U+1F4C4 is D83D DCC4. It
            // must stay with its first half to be encoded as one character.
            const bool pairedWithHigh = index > 0 && input[index - 1].isHighSurrogate();
            if (unit < kFirstKeptByte || unit > kLastKeptByte || pairedWithHigh)
                continue;
            bytes.append(QString::fromRawData(input + start, index - start).toUtf8());
            bytes.append(char(unit - 0xDC00));
            start = index + 1;
        }
        bytes.append(QString::fromRawData(input + start, length - start).toUtf8());
        return bytes;
    }
};

}  // namespace

void NativeFileNames::install()
{
    // Allocated once and reused by later calls; Qt holds the pointer, so the codec must outlive
    // every conversion.
    static KeptBytesCodec* codec = new KeptBytesCodec;
    QTextCodec::setCodecForLocale(codec);
}

// For display only: the replacement character encodes to other bytes than the one it hides, so the
// result no longer names the file.
QString NativeFileNames::shown(const QString& name)
{
    QString text = name;
    for (int index = 0; index < text.size(); ++index) {
        const ushort unit = text.at(index).unicode();
        const bool pairedWithHigh = index > 0 && text.at(index - 1).isHighSurrogate();
        if (unit >= kFirstKeptByte && unit <= kLastKeptByte && !pairedWithHigh)
            text[index] = QChar::ReplacementCharacter;
    }
    return text;
}
