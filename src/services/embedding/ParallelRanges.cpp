#include "ParallelRanges.h"

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <sched.h>

#include <vector>

namespace ParallelRanges {

// One thread per core this process may run on: a process kept to fewer cores than the machine has
// (by its container or by taskset) would otherwise share each of them among several threads.
int usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return QThread::idealThreadCount();
}

void run(int count, const std::function<void(int begin, int end)>& work)
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(usableCores());
        return true;
    }();
    (void)sized;
    // The calling thread takes one range itself.
    const int parts = std::max(1, std::min(count, pool.maxThreadCount()));
    std::vector<QFuture<void>> running;
    running.reserve(size_t(parts));
    for (int part = 1; part < parts; ++part) {
        const int begin = int(qint64(count) * part / parts);
        const int end = int(qint64(count) * (part + 1) / parts);
        running.push_back(QtConcurrent::run(&pool, [&work, begin, end] { work(begin, end); }));
    }
    work(0, int(qint64(count) / parts));
    for (QFuture<void>& future : running)
        future.waitForFinished();
}

}  // namespace ParallelRanges
