#include <cstdio>

namespace {
constexpr const char* kUsage =
    "Usage: brindlow <command> [arguments]\n"
    "\n"
    "Talks to the running Brindlow app from inside an agent session.\n";
}

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    std::fprintf(stderr, "brindlow: unknown command '%s'\n\n%s", argv[1], kUsage);
    return 1;
}
