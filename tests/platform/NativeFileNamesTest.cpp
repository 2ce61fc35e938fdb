/*
 * Checks that file names survive the trip from bytes to QString and back even when they are not
 * valid UTF-8, and that NativeFileNames::shown() gives a printable form of them. The last test
 * feeds the same locale codec in pieces.
 */
#include "NativeFileNames.h"

#include <QFile>
#include <QTextCodec>
#include <QTextDecoder>

#include <gtest/gtest.h>

#include <memory>

// The test program installs the codec at its start, as the app does.
TEST(NativeFileNamesTest, EveryNameComesBackAsTheSameBytesAndShowsStrayBytesAsTheReplacementCharacter)
{
    struct Case {
        QByteArray bytes;
        QString shown;
    };
    // Each stray byte is shown as one replacement character: the encoded surrogate ed a0 80 gives
    // three, the overlong c0 af two.
    const Case cases[] = {
        {"plain.txt", QStringLiteral("plain.txt")},
        {"caf\xc3\xa9.md", QStringLiteral("caf\u00e9.md")},
        {"bad\xff.txt", QStringLiteral("bad\uFFFD.txt")},
        {"caf\xe9", QStringLiteral("caf\uFFFD")},
        {"\xed\xa0\x80surrogate", QStringLiteral("\uFFFD\uFFFD\uFFFDsurrogate")},
        {"\xc0\xafoverlong", QStringLiteral("\uFFFD\uFFFDoverlong")},
        {"\xf0\x9f\x98\x80 face", QStringLiteral("\U0001F600 face")},
    };
    for (const Case& testCase : cases) {
        const QString name = QFile::decodeName(testCase.bytes);
        EXPECT_EQ(QFile::encodeName(name), testCase.bytes) << testCase.bytes.toHex().toStdString();
        EXPECT_EQ(NativeFileNames::shown(name), testCase.shown) << testCase.bytes.toHex().toStdString();
    }
}

TEST(NativeFileNamesTest, AStreamKeepsACharacterCutBetweenTwoPieces)
{
    std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForLocale()->makeDecoder());
    // The lone lead byte c3 stays in the decoder's state until a9 completes the character.
    QString text = decoder->toUnicode("caf\xc3", 4);
    text += decoder->toUnicode("\xa9 ok", 4);
    EXPECT_EQ(text, QStringLiteral("caf\u00e9 ok"));
}
