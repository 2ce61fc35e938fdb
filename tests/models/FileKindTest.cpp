#include "FileKind.h"

#include <gtest/gtest.h>

TEST(FileKindTest, MediaByTypeOrFixedListSourceCodeAndEverythingElseAsText)
{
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
