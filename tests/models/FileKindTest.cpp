/*
 * Checks how a file is sorted into image, video, audio or text, first from its extension alone and
 * then from the extension together with its first bytes. Both tests walk a table of cases and name
 * the failing extension. In the second table textual bytes turn a mod, it, xm or s3m file into
 * text, while png, svg, mp3 and txt keep their kind whatever the bytes hold.
 */
#include "FileKind.h"

#include <gtest/gtest.h>

TEST(FileKindTest, MediaByTypeOrFixedListSourceCodeAndEverythingElseAsText)
{
    // Upper-case entries such as JPG and TSX show that case does not matter. ts and mts are also
    // extensions of MPEG transport streams, yet source code wins and they count as text.
    const struct {
        const char* extension;
        FileKind kind;
    } cases[] = {
        {"png", FileKind::Image},  {"JPG", FileKind::Image},  {"svg", FileKind::Image},  {"heic", FileKind::Image},
        {"ico", FileKind::Image},  {"mp4", FileKind::Video},  {"MOV", FileKind::Video},  {"webm", FileKind::Video},
        {"mkv", FileKind::Video},  {"mp3", FileKind::Audio},  {"flac", FileKind::Audio}, {"opus", FileKind::Audio},
        {"caf", FileKind::Audio},  {"ts", FileKind::Text},    {"TSX", FileKind::Text},   {"mts", FileKind::Text},
        {"m", FileKind::Text},     {"mm", FileKind::Text},    {"md", FileKind::Text},    {"html", FileKind::Text},
        {"json", FileKind::Text},  {"", FileKind::Text},      {"xyz123", FileKind::Text},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(fileKindFromExtension(QString::fromLatin1(testCase.extension)), testCase.kind) << testCase.extension;
}

TEST(FileKindTest, MediaKindsOnlyTheTypeDatabaseGivesFallBackToTextForTextualContent)
{
    // The length is given because the data holds zero bytes; without it the array would end at the
    // first one, after 8 bytes.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const QByteArray module("M.K.\0\0\x01\x02 tracker", 17);
    // The s3m head ends in the first two bytes of a three-byte UTF-8 character, so a head cut in
    // mid-character must still count as text.
    const struct {
        const char* extension;
        QByteArray head;
        FileKind kind;
    } cases[] = {
        // go.mod and tracker-named sources read as text.
        {"mod", "module example.com/app\n\ngo 1.22\n", FileKind::Text},
        {"it", "package it\n", FileKind::Text},
        {"xm", "<xml/>\n", FileKind::Text},
        {"s3m", "text \xc3\xa9 cut \xe2\x9c", FileKind::Text},
        // Real module data stays audio.
        {"mod", module, FileKind::Audio},
        // Fixed-list extensions keep their kind whatever the bytes say.
        {"png", png, FileKind::Image},
        {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", FileKind::Image},
        {"mp3", "ID3 looks like text", FileKind::Audio},
        {"txt", png, FileKind::Text},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(fileKindFromExtensionAndHead(QString::fromLatin1(testCase.extension), testCase.head), testCase.kind)
            << testCase.extension << " " << testCase.head.constData();
    }
}
