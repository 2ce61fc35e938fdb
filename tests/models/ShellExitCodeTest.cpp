/*
 * Checks the conversion of a wait status to a shell's exit code: 3 << 8 gives 3, SIGTERM gives 128
 * + 15 = 143, and no status gives no code.
 */
#include "ShellExitCode.h"

#include <gtest/gtest.h>

#include <csignal>

TEST(ShellExitCodeTest, IsTheExitStatusOr128PlusTheSignal)
{
    const struct {
        std::optional<int> waitStatus;
        std::optional<int> exitCode;
    } cases[] = {
        {std::nullopt, std::nullopt}, {0, 0}, {3 << 8, 3}, {255 << 8, 255}, {SIGTERM, 128 + SIGTERM},
        {SIGKILL, 128 + SIGKILL}, {SIGSEGV | 0x80, 128 + SIGSEGV},  // the core-dump bit is no part of the code
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(shellExitCode(testCase.waitStatus), testCase.exitCode);
}
