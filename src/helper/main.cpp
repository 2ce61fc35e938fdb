/*
 * Turns one command line into at most one request to the app over a socket and maps the outcome to
 * an exit status. main picks a handler by the first word; the handler checks its arguments or
 * reads hook JSON, fills a SessionControlRequest and passes it to send. send frames and exchanges
 * the request and prints any failure itself, so after it a handler just returns the failure
 * status. Handlers that read a file or standard input first start the deadline themselves and give
 * send what is left of it.
 */
#include "CommandLine.h"
#include "ControlConnection.h"
#include "HookInput.h"
#include "PromptFile.h"
#include "SessionControlProtocol.h"
#include "SessionControlRequest.h"
#include "SessionControlResponse.h"
#include "StandardInput.h"
#include "WorkingDirectory.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
// Only the commands an agent types get this code: for a hook, exit status 2 would block the agent's tool.
constexpr int kExitUsage = 2;

// A split starts a whole session before the app answers; a hook must finish well inside the agent
// tool's own 5 second hook time-out.
constexpr std::chrono::milliseconds kCommandBudget{30000};
constexpr std::chrono::milliseconds kHookBudget{4000};

constexpr const char* kUsage =
    "Usage: brindlow <command> [arguments]\n"
    "\n"
    "Talks to the running Brindlow app from inside one of its agent sessions.\n"
    "\n"
    "Commands:\n"
    "  open [--beside] <path>     Show a file in Brindlow's editor; --beside shows it in the pane\n"
    "                             next to this session.\n"
    "  split --prompt-file <file> [--title <title>] [--cwd <dir>] [--agent <name or .md path>]\n"
    "                             Continue a topic in a new session tab that starts with the\n"
    "                             handoff prompt in <file>.\n"
    "  add-project <dir>          Register a folder as a Brindlow project.\n"
    "  status-hook                Report the agent tool's hook event (its JSON on standard input).\n"
    "  preview-hook               Show the file a Write or Edit tool call changed (hook JSON on\n"
    "                             standard input).\n"
    "\n"
    "The app is reached through the socket named by BRINDLOW_SOCKET; the session is BRINDLOW_SESSION_ID.\n";

// A variable that is set but empty counts as unset, so an empty BRINDLOW_SOCKET gives the "not
// set" message instead of a connection attempt to an empty path.
std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

// Returns the failure status so that a handler can print and leave in one statement; send ignores
// the value because it returns an empty optional instead.
int fail(const std::string& message)
{
    std::fprintf(stderr, "brindlow: %s\n", message.c_str());
    return kExitFailure;
}

// For mistakes in the typed words. Failures while running go through fail and its status 1, and
// the hooks use fail for all their errors.
int usageError(const std::string& message)
{
    std::fprintf(stderr, "brindlow: %s\n\n%s", message.c_str(), kUsage);
    return kExitUsage;
}

// Sends the request and returns the app's answer, or prints why there is none.
std::optional<SessionControlResponse> send(const SessionControlRequest& request, std::chrono::milliseconds budget)
{
    // Started before the checks, so encoding and framing count against the budget as well as the
    // exchange.
    const Deadline deadline(budget);
    const auto socketPath = environment("BRINDLOW_SOCKET");
    if (!socketPath) {
        fail("BRINDLOW_SOCKET is not set; run this inside a session that Brindlow started");
        return std::nullopt;
    }
    const auto json = request.toJson();
    if (!json) {
        fail("the request holds text that is not valid UTF-8");
        return std::nullopt;
    }
    // The size check below measures this framed line, because that is what travels, not the bare
    // JSON.
    const std::string line = SessionControlProtocol::frame(*json);
    // The app would answer "invalid request", or close the socket halfway through a larger one.
    if (line.size() > SessionControlProtocol::kMaxRequestBytes) {
        fail("the request is " + std::to_string(line.size()) + " bytes, more than the "
             + std::to_string(SessionControlProtocol::kMaxRequestBytes)
             + " bytes that one request to Brindlow can carry; shorten the prompt");
        return std::nullopt;
    }
    // Three different failures follow: no usable exchange, an answer that cannot be decoded, and
    // an app that answered but refused. Only a response with ok set reaches the caller, so callers
    // need not test ok again.
    auto answer = ControlConnection::exchange(*socketPath, line, deadline);
    if (!answer.ok()) {
        fail(answer.error());
        return std::nullopt;
    }
    auto response = SessionControlResponse::fromJson(answer.value());
    if (!response) {
        fail("Brindlow sent an answer that this helper cannot read; is the helper from the same build as the app?");
        return std::nullopt;
    }
    if (!response->ok) {
        fail(response->error.value_or("Brindlow could not carry out the request"));
        return std::nullopt;
    }
    return response;
}

int openFile(const std::vector<std::string>& words)
{
    // parse takes the options that carry a value first and the bare switches second; split passes
    // its names in the first list and reads them with option().
    const auto parsed = CommandLine::parse(words, {}, {"beside"});
    if (!parsed.ok())
        return usageError(parsed.error());
    const auto& line = parsed.value();
    if (line.positionals.size() != 1)
        return usageError("open takes exactly one file path");

    SessionControlRequest request{"open"};
    // The app is another process and need not share this working folder, so a relative path is
    // resolved before it is sent: notes.md typed in /work goes out as /work/notes.md.
    request.path = WorkingDirectory::absolute(line.positionals.front(), WorkingDirectory::current());
    request.beside = line.hasSwitch("beside");
    request.sourceSessionId = environment("BRINDLOW_SESSION_ID");
    if (!send(request, kCommandBudget))
        return kExitFailure;
    // Both fields were assigned above, so they can be dereferenced; without the switch, beside
    // holds false rather than nothing.
    std::printf("Opened %s%s\n", request.path->c_str(), *request.beside ? " beside this session" : "");
    return kExitSuccess;
}

int split(const std::vector<std::string>& words)
{
    const auto parsed = CommandLine::parse(words, {"title", "prompt-file", "cwd", "agent"}, {});
    if (!parsed.ok())
        return usageError(parsed.error());
    const auto& line = parsed.value();
    if (!line.positionals.empty())
        return usageError("split takes no positional arguments; pass the prompt with --prompt-file");
    const auto promptFile = line.option("prompt-file");
    if (!promptFile)
        return usageError("split needs --prompt-file with the handoff prompt");

    // Started before the prompt is read so that reading and sending share one budget: if reading
    // takes 2 of the 30 seconds, send gets about 28.
    const Deadline deadline(kCommandBudget);
    // Taken once, so the prompt file, --cwd, --agent and callerDirectory all refer to the same
    // folder.
    const std::string here = WorkingDirectory::current();
    SessionControlRequest request{"split"};
    // The request limit bounds the prompt too, since a prompt larger than a whole request could
    // never be sent. One just below the limit can still be refused in send, where the JSON around
    // it counts as well.
    auto prompt = PromptFile::read(WorkingDirectory::absolute(*promptFile, here),
                                   SessionControlProtocol::kMaxRequestBytes, deadline);
    if (!prompt.ok())
        return fail(prompt.error());
    request.prompt = std::move(prompt).value();
    request.title = line.option("title");
    // An empty --cwd is passed on as empty text, because absolute would turn it into the current
    // folder: "" below /work gives "/work/".
    if (auto cwd = line.option("cwd"))
        request.cwd = cwd->empty() ? *cwd : WorkingDirectory::absolute(*cwd, here);
    // A name is looked up by the app; a path (anything with a slash) is made absolute here.
    if (auto agent = line.option("agent"))
        request.agent = agent->find('/') == std::string::npos ? *agent : WorkingDirectory::absolute(*agent, here);
    request.callerDirectory = here;
    request.sourceSessionId = environment("BRINDLOW_SESSION_ID");

    const auto response = send(request, std::chrono::milliseconds(deadline.remainingMs()));
    if (!response)
        return kExitFailure;
    // The app has accepted the split by now, so an answer without a session id only changes the
    // wording and the exit status stays 0.
    std::printf("Started a new session tab (session %s). The handoff prompt is typed in as soon as it is ready.\n",
                response->sessionId.value_or("unknown").c_str());
    return kExitSuccess;
}

int addProject(const std::vector<std::string>& words)
{
    const auto parsed = CommandLine::parse(words, {}, {});
    if (!parsed.ok())
        return usageError(parsed.error());
    const auto& line = parsed.value();
    if (line.positionals.size() != 1)
        return usageError("add-project takes exactly one folder path");

    SessionControlRequest request{"add-project"};
    request.path = WorkingDirectory::absolute(line.positionals.front(), WorkingDirectory::current());
    const auto response = send(request, kCommandBudget);
    if (!response)
        return kExitFailure;
    // A folder that was registered before counts as success, so repeating the command exits with
    // 0. An answer without the flag reads as a new registration.
    if (response->alreadyRegistered.value_or(false))
        std::printf("%s is already a registered project\n", request.path->c_str());
    else
        std::printf("Registered %s as a project\n", request.path->c_str());
    return kExitSuccess;
}

// Hooks print nothing on standard output: the agent tool reads a hook's output as instructions.
int statusHook()
{
    // Reading standard input can wait on the agent tool, so it counts against the budget: if it
    // takes 1 of the 4 seconds, send gets about 3.
    const Deadline deadline(kHookBudget);
    const auto input = StandardInput::readAll(deadline);
    if (!input)
        return fail("status-hook got no complete hook input on standard input");
    // The status request needs a session id, so a missing one ends the hook here; previewHook
    // passes the id on as an optional instead.
    const auto sessionId = environment("BRINDLOW_SESSION_ID");
    if (!sessionId)
        return fail("BRINDLOW_SESSION_ID is not set; status-hook runs as a hook of a session that Brindlow started");
    auto request = HookInput::statusRequest(*input, *sessionId);
    if (!request.ok())
        return fail("status-hook: " + request.error());
    const auto left = std::chrono::milliseconds(deadline.remainingMs());
    return send(request.value(), left) ? kExitSuccess : kExitFailure;
}

// Has three outcomes: unusable input fails, input that calls for no preview succeeds silently, and
// otherwise the result of send decides.
int previewHook()
{
    const Deadline deadline(kHookBudget);
    const auto input = StandardInput::readAll(deadline);
    if (!input)
        return fail("preview-hook got no complete hook input on standard input");
    auto request =
        HookInput::previewRequest(*input, environment("BRINDLOW_SESSION_ID"), WorkingDirectory::current());
    if (!request.ok())
        return fail("preview-hook: " + request.error());
    const auto& preview = request.value();
    // A successful result can hold no request. That is no error, so the hook exits with 0 without
    // contacting the app.
    if (!preview)
        return kExitSuccess;
    const auto left = std::chrono::milliseconds(deadline.remainingMs());
    return send(*preview, left) ? kExitSuccess : kExitFailure;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    const std::string command = argv[1];
    // With argc 2 both pointers are equal and the list is empty; the check above keeps argv + 2
    // from lying past the end.
    const std::vector<std::string> words(argv + 2, argv + argc);

    // Help that was asked for goes to standard output with status 0; a missing command prints the
    // same text to standard error with status 2.
    if (command == "help" || command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return kExitSuccess;
    }
    // The hooks are not given the remaining words, so extra arguments are ignored and cannot lead
    // to a usage error with status 2.
    if (command == "status-hook")
        return statusHook();
    if (command == "preview-hook")
        return previewHook();
    if (command == "open")
        return openFile(words);
    if (command == "split")
        return split(words);
    if (command == "add-project")
        return addProject(words);
    return usageError("unknown command '" + command + "'");
}
