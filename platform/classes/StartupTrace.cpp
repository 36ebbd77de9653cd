// The start-up trace: one line appended to the named file a step.
#include "StartupTrace.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Opened on the first mark and kept; every line is one write, whole even from two threads.
int TraceFile()
{
    static const int fd = [] {
        const char* name = std::getenv("LUMADUEL_STARTUP_TRACE");
        return name && *name ? ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

} // namespace

void MarkStartup(const char* step)
{
    const int fd = TraceFile();
    if (fd < 0)
        return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    const int size = std::snprintf(line, sizeof line, "%s %lld\n", step,
                                   static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
    if (size <= 0 || std::size_t(size) >= sizeof line)
        return;
    // A line lost only leaves a gap in the bench's breakdown.
    [[maybe_unused]] const ssize_t written = ::write(fd, line, std::size_t(size));
}
