#include "SpawnedProcess.h"

#include "HeldBrokenPipeSignal.h"
#include "PipeTransfer.h"

#include <QSocketNotifier>

#include <algorithm>


namespace {

// Taken from one pipe per wake-up: what a pipe holds. A child that refills the pipe as fast as it is
// read cannot hold the event loop, and a long reply is read in step with its parsing and drawing
// (reading on while the writer refilled the pipe made the turns of a 50 MB reply three times longer).
constexpr qint64 kMostBytesPerWakeUp = 64 * 1024;
// Read once the child has ended: more than any pipe holds, yet a bound should a process it started keep
// writing to the pipes.
constexpr qint64 kMostBytesAfterEnd = 4 * 1024 * 1024;
// Without a process descriptor (old kernels) the child's end is asked after this often.
constexpr std::chrono::milliseconds kEndPollInterval {100};

// A notifier can be activated while it goes: it is switched off at once and deleted from the loop.
void dropNotifier(QSocketNotifier*& notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

}  // namespace

SpawnedProcess::SpawnedProcess(RuntimeClock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

SpawnedProcess::~SpawnedProcess()
{
    // The notifiers go before the descriptors they watch.
    delete m_inputNotifier;
    delete m_outputNotifier;
    delete m_errorNotifier;
    delete m_endNotifier;
    m_child.reset();
}

Result<void> SpawnedProcess::start(SpawnedChild::Launch launch, QByteArray input)
{
    if (m_child)
        return Failure(QStringLiteral("Could not start %1: this process has started a program already").arg(launch.program));
    launch.feedsInput = !input.isEmpty();
    Result<SpawnedChild> started = SpawnedChild::start(launch);
    if (!started.ok())
        return started.reason();
    m_child.emplace(std::move(started).value());

    m_outputNotifier = new QSocketNotifier(m_child->output().get(), QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, &SpawnedProcess::readOutput);
    // Merged into the output, the errors have no pipe of their own.
    if (m_child->error().valid()) {
        m_errorNotifier = new QSocketNotifier(m_child->error().get(), QSocketNotifier::Read, this);
        connect(m_errorNotifier, &QSocketNotifier::activated, this, &SpawnedProcess::readErrorOutput);
    }
    if (m_child->endNotice().valid()) {
        m_endNotifier = new QSocketNotifier(m_child->endNotice().get(), QSocketNotifier::Read, this);
        connect(m_endNotifier, &QSocketNotifier::activated, this, &SpawnedProcess::finish);
    } else {
        m_endPoll = m_clock.makeTimer(RuntimeTimer::Mode::Repeating, [this] { checkEnd(); });
        m_endPoll->start(kEndPollInterval);
    }
    if (launch.feedsInput) {
        m_input = std::move(input);
        m_inputNotifier = new QSocketNotifier(m_child->input().get(), QSocketNotifier::Write, this);
        m_inputNotifier->setEnabled(false);
        connect(m_inputNotifier, &QSocketNotifier::activated, this, &SpawnedProcess::feedInput);
        feedInput();
    }
    return {};
}

QByteArray SpawnedProcess::read(qint64 maxBytes)
{
    qint64 wanted = std::clamp<qint64>(maxBytes, 0, m_outputAvailable);
    QByteArray taken;
    taken.reserve(int(wanted));
    while (wanted > 0) {
        const QByteArray& front = m_outputPieces.front();
        const qint64 count = std::min(wanted, qint64(front.size()) - m_frontTaken);
        taken.append(front.constData() + m_frontTaken, int(count));
        m_frontTaken += count;
        m_outputAvailable -= count;
        wanted -= count;
        if (m_frontTaken == front.size()) {
            m_outputPieces.pop_front();
            m_frontTaken = 0;
        }
    }
    return taken;
}

bool SpawnedProcess::keepOutput(QByteArray piece)
{
    if (piece.isEmpty())
        return false;
    m_outputAvailable += piece.size();
    m_outputPieces.push_back(std::move(piece));
    return true;
}

QByteArray SpawnedProcess::readAllStandardError()
{
    QByteArray taken;
    taken.swap(m_errorOutput);
    return taken;
}

void SpawnedProcess::signalGroup(int signal) const
{
    if (m_child)
        m_child->signalGroup(signal);
}

void SpawnedProcess::feedInput()
{
    if (!m_inputNotifier)
        return;
    PipeWrite written = PipeWrite::Done;
    {
        const HeldBrokenPipeSignal heldBrokenPipe;
        written = writeToPipe(m_child->input(), m_input, m_inputWritten);
    }
    if (written == PipeWrite::Full) {
        m_inputNotifier->setEnabled(true);
        return;
    }
    // Closing the pipe is the end of the input for the child (or the child closed it first).
    closeInput();
}

void SpawnedProcess::readOutput()
{
    if (!m_outputNotifier)
        return;
    QByteArray piece;
    if (!readFromPipe(m_child->output(), piece, kMostBytesPerWakeUp))
        closeOutput();
    if (keepOutput(std::move(piece)))
        emit outputReady();
}

void SpawnedProcess::readErrorOutput()
{
    if (!m_errorNotifier)
        return;
    const qint64 before = m_errorOutput.size();
    if (!readFromPipe(m_child->error(), m_errorOutput, kMostBytesPerWakeUp))
        closeErrorOutput();
    if (m_errorOutput.size() > before)
        emit errorOutputReady();
}

void SpawnedProcess::checkEnd()
{
    if (m_child->hasEnded())
        finish();
}

void SpawnedProcess::finish()
{
    if (m_ended)
        return;
    m_ended = true;
    closeEndNotice();
    closeInput();
    // Whatever the child wrote is in the pipes by now; a process it started that still holds them open
    // is not waited for.
    QByteArray lastOutput;
    const qint64 errorBefore = m_errorOutput.size();
    if (m_outputNotifier)
        readFromPipe(m_child->output(), lastOutput, kMostBytesAfterEnd);
    if (m_errorNotifier)
        readFromPipe(m_child->error(), m_errorOutput, kMostBytesAfterEnd);
    closeOutput();
    closeErrorOutput();
    const std::optional<int> status = m_child->reap();
    if (keepOutput(std::move(lastOutput)))
        emit outputReady();
    if (m_errorOutput.size() > errorBefore)
        emit errorOutputReady();
    // A child that something else collected has no status to tell; it is told as a plain end.
    emit ended(status.value_or(0));
}

void SpawnedProcess::closeInput()
{
    dropNotifier(m_inputNotifier);
    if (m_child)
        m_child->input().reset();
    m_input = QByteArray();
}

void SpawnedProcess::closeOutput()
{
    dropNotifier(m_outputNotifier);
    m_child->output().reset();
}

void SpawnedProcess::closeErrorOutput()
{
    dropNotifier(m_errorNotifier);
    m_child->error().reset();
}

void SpawnedProcess::closeEndNotice()
{
    dropNotifier(m_endNotifier);
    // The poll may be what runs this: it is stopped now and goes with the process.
    if (m_endPoll)
        m_endPoll->stop();
}
