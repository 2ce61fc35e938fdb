#include "ParallelRanges.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>

#include <vector>

namespace ParallelRanges {

void run(int count, const std::function<void(int begin, int end)>& work)
{
    static QThreadPool pool;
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
