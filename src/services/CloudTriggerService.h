#pragma once

#include "BackgroundWorker.h"
#include "CloudTrigger.h"
#include "CloudTriggerCreateRequest.h"
#include "CloudTriggerError.h"
#include "ToolRun.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <variant>

class CLIPathResolver;

// Lists and changes the user's scheduled remote runs through the `claude` tool, found through the
// resolver it shares with the process manager. Each operation writes its instruction to a private
// file (0600, in AppPaths::privateTemporaryDirectory(), removed however the run ends), pipes it into
// `claude -p` through the login shell with RemoteTrigger as the only tool, and reads the JSON the tool
// prints. The work runs off the GUI thread, each run in a process group of its own and stopped after
// the time limit; operations may overlap. Results arrive on the thread of the object that asked,
// unless that object is gone by then. Destroying the service stops every run and waits for them.
class CloudTriggerService {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit {60000};

    template <typename T>
    using Outcome = Result<T, CloudTriggerError>;
    template <typename T>
    using Done = std::function<void(const Outcome<T>&)>;

    explicit CloudTriggerService(CLIPathResolver& claudePathResolver,
                                 std::chrono::milliseconds timeLimit = kDefaultTimeLimit);
    ~CloudTriggerService();
    CloudTriggerService(const CloudTriggerService&) = delete;
    CloudTriggerService& operator=(const CloudTriggerService&) = delete;

    // The triggers in the order received; UnreadableList when the result holds no list reply.
    void listTriggers(QObject* context, Done<QList<CloudTrigger>> done);
    // The created trigger; "Failed to parse created trigger response" when the result holds none.
    void createTrigger(const CloudTriggerCreateRequest& request, QObject* context, Done<CloudTrigger> done);
    // The updated trigger as the result gives it, or none when the result holds none (still a success).
    void updateTrigger(const CloudTrigger& trigger, QObject* context, Done<std::optional<CloudTrigger>> done);
    // Starts a run now; the result text is not looked at.
    void runTrigger(const QString& triggerId, QObject* context, Done<std::monostate> done);
    // Switches the trigger to the opposite of this copy's `enabled`; the result text is not looked at.
    void toggleEnabled(const CloudTrigger& trigger, QObject* context, Done<std::monostate> done);

    // Ends the running tools' process groups; every later operation fails at once.
    void stop();

    // `cat <file> | <claude> -p --tools RemoteTrigger --output-format json --setting-sources '' --model
    // haiku`, each path quoted for the shell. The run itself always uses the small model; the trigger's
    // own model travels inside the instruction.
    static QString commandLine(const QString& claudePath, const QString& instructionFile);

private:
    // Resolves the tool, writes the instruction file, runs the tool and reads its "result" text.
    // Blocks: for the worker threads only.
    Outcome<QString> execute(const QString& instruction);
    Outcome<QString> executeBuilt(const Outcome<QString>& instruction);
    template <typename T>
    void start(std::function<Outcome<T>()> work, QObject* context, Done<T> done);

    CLIPathResolver& m_claudePathResolver;
    ToolRun m_toolRun;
    BackgroundWorker m_workers;
};
