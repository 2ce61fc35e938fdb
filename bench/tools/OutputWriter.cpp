// A stand-in for a busy agent tool: writes terminal output (text lines with colour changes, as tools
// print them) to its standard output at a chosen rate, then reports how much it wrote and how long it
// took. The benchmarks run it as the session's tool and as a bare terminal's shell.
//
//   OutputWriter [--rate BYTES_PER_SECOND] [--bytes COUNT | --seconds SECONDS] [--warm-up BYTES]
//                [--ready-file PATH] [--go-file PATH] [--report PATH] [--started-file PATH] [--then-idle]
//
// Without --rate it writes as fast as the terminal takes the output. --warm-up bytes are written
// first, as fast as they are taken and not counted, so that the terminal's scroll-back is full (and
// its memory in place) before the measured part. --ready-file is created after them, holding the
// process id and the terminal's rows and columns; --go-file is waited for before the measured part. The report is one line: bytes written, the
// seconds from the first write to the last, and both moments on the monotonic clock, in nanoseconds.
// --started-file is created first of all, holding the moment the program started on the monotonic clock,
// in nanoseconds. --then-idle keeps the process (and so its terminal) alive afterwards, reading standard input away.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

struct Options {
    double rate = 0;
    long long bytes = -1;
    double seconds = -1;
    long long warmUp = 0;
    std::string readyFile;
    std::string goFile;
    std::string report;
    std::string startedFile;
    bool thenIdle = false;
};

long long monotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void sleepUntil(long long nanoseconds)
{
    timespec until{};
    until.tv_sec = nanoseconds / 1000000000LL;
    until.tv_nsec = nanoseconds % 1000000000LL;
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

bool parse(int argc, char** argv, Options& options)
{
    for (int index = 1; index < argc; ++index) {
        const std::string name = argv[index];
        if (name == "--then-idle") {
            options.thenIdle = true;
            continue;
        }
        if (index + 1 >= argc)
            return false;
        const char* value = argv[++index];
        if (name == "--rate")
            options.rate = std::atof(value);
        else if (name == "--bytes")
            options.bytes = std::atoll(value);
        else if (name == "--seconds")
            options.seconds = std::atof(value);
        else if (name == "--warm-up")
            options.warmUp = std::atoll(value);
        else if (name == "--ready-file")
            options.readyFile = value;
        else if (name == "--go-file")
            options.goFile = value;
        else if (name == "--report")
            options.report = value;
        else if (name == "--started-file")
            options.startedFile = value;
        else
            return false;
    }
    return true;
}

// 64 KiB of output: numbered lines of about 80 columns, every fourth one with coloured words.
std::string outputBlock()
{
    static const char* const words[] = {"relay", "emulator", "terminal", "session", "output", "screen", "agent"};
    std::string block;
    int line = 0;
    while (block.size() < 64 * 1024) {
        char number[32];
        std::snprintf(number, sizeof number, "%06d ", line);
        std::string text = number;
        const bool coloured = line % 4 == 0;
        for (int word = 0; text.size() < 72; ++word) {
            const char* chosen = words[(line + word) % 7];
            if (coloured && word % 3 == 0)
                text += std::string("\x1b[3") + char('1' + word % 6) + "m" + chosen + "\x1b[0m ";
            else
                text += std::string(chosen) + " ";
        }
        block += text + "\n";
        ++line;
    }
    return block;
}

void createFile(const std::string& path, const std::string& content)
{
    if (path.empty())
        return;
    const std::string partial = path + ".partial";
    if (std::FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fputs(content.c_str(), file);
        std::fclose(file);
        std::rename(partial.c_str(), path.c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const long long started = monotonicNanoseconds();
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: OutputWriter [--rate B/s] [--bytes N | --seconds S] [--warm-up N] [--ready-file PATH] "
                             "[--go-file PATH] [--report PATH] [--started-file PATH] [--then-idle]\n");
        return 2;
    }
    createFile(options.startedFile, std::to_string(started) + "\n");
    const std::string block = outputBlock();
    constexpr std::size_t kWriteBytes = 4096;
    for (long long warmed = 0; warmed < options.warmUp;) {
        const std::size_t offset = std::size_t(warmed % (long long)block.size());
        const std::size_t size = std::min<long long>(std::min(kWriteBytes, block.size() - offset), options.warmUp - warmed);
        const ssize_t count = ::write(STDOUT_FILENO, block.data() + offset, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return 1;
        warmed += count;
    }
    winsize size{};
    ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
    createFile(options.readyFile,
               std::to_string(::getpid()) + " " + std::to_string(size.ws_row) + " " + std::to_string(size.ws_col) + "\n");
    while (!options.goFile.empty() && ::access(options.goFile.c_str(), F_OK) != 0)
        ::usleep(20000);
    const long long start = monotonicNanoseconds();
    const long long deadline = options.seconds >= 0 ? start + (long long)(options.seconds * 1e9) : -1;
    long long written = 0;
    std::size_t offset = 0;
    long long last = start;
    while ((options.bytes < 0 || written < options.bytes) && (deadline < 0 || monotonicNanoseconds() < deadline)) {
        std::size_t size = std::min(kWriteBytes, block.size() - offset);
        if (options.bytes >= 0)
            size = std::min<long long>(size, options.bytes - written);
        const ssize_t count = ::write(STDOUT_FILENO, block.data() + offset, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
        offset = (offset + std::size_t(count)) % block.size();
        last = monotonicNanoseconds();
        if (options.rate > 0)
            sleepUntil(start + (long long)(double(written) / options.rate * 1e9));
    }
    char report[160];
    std::snprintf(report, sizeof report, "%lld %.6f %lld %lld\n", written, double(last - start) / 1e9, start, last);
    createFile(options.report, report);

    if (options.thenIdle) {
        char discard[4096];
        ssize_t count = 0;
        while ((count = ::read(STDIN_FILENO, discard, sizeof discard)) > 0 || (count < 0 && errno == EINTR)) {
        }
        // Standard input at its end (or a hang-up): wait to be ended, as an idle tool would.
        while (true)
            ::pause();
    }
    return 0;
}
