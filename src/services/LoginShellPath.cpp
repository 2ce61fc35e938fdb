/*
 * Runs the query at most once per object and hands out its one result: the first answer() starts
 * the worker under the mutex, and value() blocks on the shared future after the mutex is released.
 */
#include "LoginShellPath.h"

#include "ToolRun.h"
#include "Utf8Text.h"

LoginShellPath::LoginShellPath() : LoginShellPath([] { return query(); }) {}

LoginShellPath::LoginShellPath(Query query) : m_query(std::move(query)) {}

LoginShellPath::~LoginShellPath()
{
    // An object that was never asked holds no valid future, and waiting on such a one is
    // undefined.
    if (m_answer.valid())
        m_answer.wait();
}

void LoginShellPath::prefetch()
{
    answer();
}

LoginShellPath::Answer LoginShellPath::value()
{
    return answer().get();
}

std::shared_future<LoginShellPath::Answer> LoginShellPath::answer()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_answer.valid())
        m_answer = std::async(std::launch::async, m_query).share();
    return m_answer;
}

LoginShellPath& LoginShellPath::shared()
{
    static LoginShellPath path;
    return path;
}

LoginShellPath::Answer LoginShellPath::query(std::chrono::milliseconds timeout)
{
    const ToolRun::Result result
        = ToolRun(timeout).run(QStringLiteral("echo $PATH"), QProcessEnvironment::systemEnvironment());
    if (!result.started || result.timedOut)
        return std::nullopt;
    const std::optional<QString> output = Utf8Text::decode(result.standardOutput);
    if (!output)
        return std::nullopt;
    // The outer trim drops the newline `echo` adds; without it the last piece of the split would
    // be empty.
    const QStringList lines = output->trimmed().split(QLatin1Char('\n'));
    const QString path = lines.last().trimmed();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
