#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

#include "AppPaths.h"
#include "NonRegularFile.h"
#include "OpenFileReader.h"
#include "PresetState.h"
#include "ProtocolPrinters.h"
#include "QtPrinters.h"
#include "ScheduleManager.h"
#include "ShellPresetService.h"
#include "UuidText.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "FileOperations.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <gtest/gtest.h>

namespace {

SessionControlRequest fileRequest(const char* command, const QString& path, bool beside = false)
{
    SessionControlRequest request(command);
    request.path = path.toStdString();
    if (beside)
        request.beside = true;
    return request;
}

}  // namespace

// Paths that name something the app must not read as a file: devices, FIFOs, sockets, links to them and
// files over the editor's limit. Each is answered at once with a message, and the store keeps working.
class AppStateRefusedFilesTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        m_folder = makeHomeFolder(QStringLiteral("work"));
    }

    struct Refused {
        QString path;
        QString message;
    };

    // /dev/zero itself, each kind of non-regular file, and a text file one byte over the limit.
    std::vector<Refused> refusedPaths() const
    {
        std::vector<Refused> paths {{QStringLiteral("/dev/zero"), QStringLiteral("Cannot read /dev/zero: it is a character "
                                                                                 "device, not a regular file; only regular "
                                                                                 "files are read")}};
        for (const NonRegularFile kind : kNonRegularFiles) {
            if (kind == NonRegularFile::Folder)
                continue;
            const QString path = m_folder + QStringLiteral("/thing-%1.txt").arg(int(kind));
            if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
                placeNonRegularFile(kind, path);
            paths.push_back({path, QStringLiteral("Cannot read %1: it is %2, not a regular file; only regular files are read")
                                       .arg(path, kindText(kind))});
        }
        const QString big = m_folder + QStringLiteral("/big.log");
        if (!QFileInfo::exists(big))
            writeHomeFile(QStringLiteral("work/big.log"), QByteArray(int(OpenFileReader::kMaxTextBytes) + 1, 'x'));
        paths.push_back({big, QStringLiteral("Cannot read %1: it is 8.0 MiB, more than the 8 MiB read for this kind of file")
                                  .arg(big)});
        return paths;
    }

    // True when a call posted to the event loop now runs: the store has not stalled it.
    bool eventLoopRuns() const
    {
        bool ran = false;
        QMetaObject::invokeMethod(m_state.get(), [&ran] { ran = true; }, Qt::QueuedConnection);
        runPostedCalls();
        return ran;
    }

    QString m_folder;
};

TEST_F(AppStateRefusedFilesTest, OpenAndPreviewRequestsForWhatIsNoRegularFileOrTooLargeFailWithTheReason)
{
    startStore();
    const AgentSession session = makeSessionTab(PaneID::Primary);
    m_state->sessionTabs().setActiveSessions({session});
    for (const Refused& refused : refusedPaths()) {
        SessionControlRequest besideSession = fileRequest("open", refused.path, true);
        besideSession.sourceSessionId = UuidText::format(session.id).toStdString();
        for (const SessionControlRequest& request :
             {fileRequest("open", refused.path), besideSession, fileRequest("preview", refused.path)}) {
            EXPECT_EQ(answerRequest(request), SessionControlResponse::failure(refused.message.toStdString()))
                << request.toJson().value_or("?");
            EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty()) << refused.path.toStdString();
            EXPECT_FALSE(m_state->window().errorMessage()) << "a request is answered without alerts";
            EXPECT_TRUE(eventLoopRuns());
            EXPECT_TRUE(answerRequest(fileRequest("add-project", m_folder)).ok) << "the store still answers";
        }
    }
}

TEST_F(AppStateRefusedFilesTest, AClickedPathThatIsRefusedOpensNothingAndSaysWhy)
{
    startStore();
    AgentSession session = makeSessionTab(PaneID::Primary);
    session.workingDirectory = m_folder;
    m_state->sessionTabs().setActiveSessions({session});
    for (const Refused& refused : refusedPaths()) {
        m_state->window().setErrorMessage(std::nullopt);
        EXPECT_TRUE(m_state->files().openTerminalLink(refused.path, session.id)) << refused.path.toStdString();
        finishFileReads();
        EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty()) << refused.path.toStdString();
        EXPECT_EQ(m_state->window().errorMessage(), refused.message + QLatin1Char('.'));

        m_state->window().setErrorMessage(std::nullopt);
        m_state->files().openFile(QUrl::fromLocalFile(refused.path));
        finishFileReads();
        EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty()) << refused.path.toStdString();
        EXPECT_EQ(m_state->window().errorMessage(), refused.message + QLatin1Char('.'));
        EXPECT_TRUE(eventLoopRuns());
    }
}

TEST_F(AppStateRefusedFilesTest, AFileIsReadOffTheGuiThreadAndItsTabOpensOnceWhenAskedTwice)
{
    startStore();
    const QString notes = writeHomeFile(QStringLiteral("work/notes.txt"), "text\n");
    std::vector<Result<void, FileReadError>> outcomes;
    const auto record = [&outcomes](const Result<void, FileReadError>& opened) { outcomes.push_back(opened); };

    m_state->files().openFile(QUrl::fromLocalFile(notes), record);
    m_state->files().openFile(QUrl::fromLocalFile(notes), record);
    EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty()) << "nothing opens before the read is done";
    EXPECT_TRUE(outcomes.empty());

    finishFileReads();
    ASSERT_EQ(m_state->fileTabs().openFiles().size(), 1);
    EXPECT_EQ(m_state->fileTabs().openFiles().first().content, QStringLiteral("text\n"));
    EXPECT_EQ(outcomes, (std::vector<Result<void, FileReadError>> {{}, {}}));
    EXPECT_EQ(m_state->panes().primaryPane().selectedFileId, m_state->fileTabs().openFiles().first().id);
}

TEST_F(AppStateRefusedFilesTest, StartUpSkipsEveryRefusedFileItReadsAndListsARefusedAgent)
{
    const struct {
        QString relativePath;
        NonRegularFile kind;
    } placed[] = {
        {QStringLiteral(".claude/agents/fifo.md"), NonRegularFile::Fifo},
        {QStringLiteral(".claude/agents/zero.md"), NonRegularFile::LinkToDevice},
        {QStringLiteral(".claude/skills/looped/SKILL.md"), NonRegularFile::Fifo},
        {QStringLiteral(".claude/skills/zeroed/SKILL.md"), NonRegularFile::LinkToDevice},
        {QStringLiteral(".local/share/Brindlow/recent_projects.json"), NonRegularFile::Fifo},
        {QStringLiteral(".local/share/Brindlow/schedule_history.json"), NonRegularFile::LinkToDevice},
        {QStringLiteral(".claude/quillmere/shell-presets.json"), NonRegularFile::Fifo},
        {QStringLiteral(".claude/quillmere/session-presets.json"), NonRegularFile::LinkToDevice},
        {QStringLiteral(".claude/settings.json"), NonRegularFile::Fifo},
    };
    for (const auto& item : placed) {
        const QString path = home() + QLatin1Char('/') + item.relativePath;
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(placeNonRegularFile(item.kind, path));
    }
    writeHomeFile(QStringLiteral(".claude/agents/good.md"), "---\nname: good\n---\nPrompt\n");

    startStore();
    runPostedCalls();

    ASSERT_EQ(m_state->catalogues().agents().size(), 1);
    EXPECT_EQ(m_state->catalogues().agents().first().name, QStringLiteral("good"));
    QStringList refusedAgents;
    for (const AgentParseError& error : m_state->catalogues().agentParseErrors())
        refusedAgents.append(error.error);
    refusedAgents.sort();
    const QString agents = home() + QStringLiteral("/.claude/agents/");
    EXPECT_EQ(refusedAgents,
              QStringList({QStringLiteral("Cannot read %1fifo.md: it is a FIFO (named pipe), not a regular file; only "
                                          "regular files are read")
                               .arg(agents),
                           QStringLiteral("Cannot read %1zero.md: it is a character device, not a regular file; only "
                                          "regular files are read")
                               .arg(agents)}));
    EXPECT_TRUE(m_state->catalogues().skills().isEmpty());
    EXPECT_TRUE(m_state->scope().projects().isEmpty());
    EXPECT_TRUE(m_state->presets().shellPresets().isEmpty());
    EXPECT_TRUE(m_state->services().scheduleManager().executionHistory().isEmpty());
    for (const auto& item : placed) {
        const QFileInfo info(home() + QLatin1Char('/') + item.relativePath);
        EXPECT_TRUE(item.kind == NonRegularFile::LinkToDevice ? info.isSymLink() : !info.isFile())
            << item.relativePath.toStdString() << " is left as it was";
    }
    EXPECT_TRUE(eventLoopRuns());
}
