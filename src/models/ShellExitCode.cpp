/*
 * Decodes a raw wait status, testing for a signal before reading the exit status.
 */
#include "ShellExitCode.h"

#include <sys/wait.h>

std::optional<int> shellExitCode(std::optional<int> waitStatus)
{
    if (!waitStatus)
        return std::nullopt;
    if (WIFSIGNALED(*waitStatus))
        return 128 + WTERMSIG(*waitStatus);
    return WEXITSTATUS(*waitStatus);
}
