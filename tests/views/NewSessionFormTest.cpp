/*
 * Checks how the new session form turns what was typed into a plan that can be started. plan()
 * takes the workspace scope and the list of installed tools, and gives either a standalone plan
 * for a tool or a manual plan for a raw command. The tests fill the form's fields, ask for a plan
 * and compare its parts, covering trimming, the choice of folder, the fallback between tools and
 * the models each tool offers. No session is started.
 */
#include "Project.h"
#include "TempHomeTest.h"
#include "sessions/NewSessionForm.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// These lists stand for the tools found on the machine. Passing them in makes the fallback
// testable whatever is really installed.
const QList<CLIProviderType> kBoth {CLIProviderType::Claude, CLIProviderType::Codex};
const QList<CLIProviderType> kOnlyClaude {CLIProviderType::Claude};
const QList<CLIProviderType> kOnlyCodex {CLIProviderType::Codex};

// The test does not create the folder, as the form only passes its path along.
ProjectSelection projectScope(const QString& folder)
{
    return ProjectSelection::forProject(
        Project {QUuid::createUuid(), QDir(folder).dirName(), Project::directoryUrl(folder), QDateTime::currentDateTime()});
}

// Records a failure when the form gives a manual plan, then returns an empty plan so the caller's
// checks still run instead of std::get throwing. ASSERT cannot be used here because it needs a
// function that returns void.
StandaloneSessionPlan standalone(const NewSessionForm& form, const ProjectSelection& scope = ProjectSelection::all(),
                                 const QList<CLIProviderType>& providers = kBoth)
{
    const NewSessionPlan plan = form.plan(scope, providers);
    EXPECT_TRUE(std::holds_alternative<StandaloneSessionPlan>(plan));
    return std::holds_alternative<StandaloneSessionPlan>(plan) ? std::get<StandaloneSessionPlan>(plan)
                                                               : StandaloneSessionPlan {};
}

}  // namespace

class NewSessionFormTest : public TempHomeTest {};

TEST_F(NewSessionFormTest, StartNormalisesWhatWasTyped)
{
    // A blank name becomes "Terminal", and blank flags or prompts become no value. Flags are
    // trimmed at both ends, so "  --verbose\n" gives "--verbose", but a prompt with any text keeps
    // its line breaks exactly.
    const struct {
        QString name, flags, prompt;
        QString expectedName;
        std::optional<QString> expectedFlags, expectedPrompt;
    } cases[] = {
        {"Terminal", "", "", "Terminal", std::nullopt, std::nullopt},
        {"   ", " \n\t ", " \n \n", "Terminal", std::nullopt, std::nullopt},
        {" \tReview  ", "  --verbose\n", "\n\nBe brief.\n\n", "Review", "--verbose", "\n\nBe brief.\n\n"},
        // Only spaces and tabs leave a name; line breaks stay.
        {"\nTwo lines\n", "--a --b", "x", "\nTwo lines\n", "--a --b", "x"},
    };
    for (const auto& entry : cases) {
        NewSessionForm form;
        form.sessionName = entry.name;
        form.customFlags = entry.flags;
        form.systemPrompt = entry.prompt;
        const StandaloneSessionPlan plan = standalone(form);
        EXPECT_EQ(plan.name, entry.expectedName);
        EXPECT_EQ(plan.customFlags, entry.expectedFlags);
        EXPECT_EQ(plan.systemPrompt, entry.expectedPrompt);
    }
}

TEST_F(NewSessionFormTest, FolderIsTheChosenOneElseTheScopesProjectElseNone)
{
    // The folder name contains a space, so the path also has to come back unchanged after its trip
    // through the project's URL.
    const QString project = home() + QStringLiteral("/work/my app");
    NewSessionForm form;
    EXPECT_EQ(standalone(form, ProjectSelection::all()).workingDirectory, std::nullopt);
    EXPECT_EQ(standalone(form, ProjectSelection::home()).workingDirectory, std::nullopt);
    EXPECT_EQ(standalone(form, projectScope(project)).workingDirectory, project);
    // A folder set in the form wins even though the scope still names a project.
    form.workingDirectory = QStringLiteral("/srv/elsewhere");
    EXPECT_EQ(standalone(form, projectScope(project)).workingDirectory, QStringLiteral("/srv/elsewhere"));

    // The sheet shows the project's folder from the start.
    EXPECT_EQ(NewSessionForm::forScope(projectScope(project), kBoth).workingDirectory, project);
    // The form holds an empty string for no folder, while the standalone plan holds no value.
    EXPECT_TRUE(NewSessionForm::forScope(ProjectSelection::home(), kBoth).workingDirectory.isEmpty());
}

// The chosen tool is kept when it is installed or when nothing is. It is replaced when the other
// one is the only one found, and the table shows this in both directions, despite the test's name.
TEST_F(NewSessionFormTest, ToolFallsBackToCodexWhenItIsTheOnlyOneInstalled)
{
    const struct {
        QList<CLIProviderType> available;
        CLIProviderType chosen;
        CLIProviderType started;
    } cases[] = {
        {kBoth, CLIProviderType::Claude, CLIProviderType::Claude},
        {kBoth, CLIProviderType::Codex, CLIProviderType::Codex},
        {kOnlyClaude, CLIProviderType::Claude, CLIProviderType::Claude},
        {kOnlyCodex, CLIProviderType::Claude, CLIProviderType::Codex},
        {kOnlyClaude, CLIProviderType::Codex, CLIProviderType::Claude},
        // Neither found: the chosen tool's own error says what to install.
        {{}, CLIProviderType::Claude, CLIProviderType::Claude},
        {{}, CLIProviderType::Codex, CLIProviderType::Codex},
    };
    for (const auto& entry : cases) {
        NewSessionForm form;
        form.selectedProvider = entry.chosen;
        // The provider is read from the plan, because the fallback is made when planning and not
        // when the tool is chosen.
        EXPECT_EQ(standalone(form, ProjectSelection::all(), entry.available).provider, entry.started);
    }

    // The default prefers Claude and gives Codex only when that is the sole tool installed. An
    // empty list counts as Claude.
    EXPECT_EQ(NewSessionForm::defaultProvider(kOnlyCodex), CLIProviderType::Codex);
    EXPECT_EQ(NewSessionForm::defaultProvider(kBoth), CLIProviderType::Claude);
    EXPECT_EQ(NewSessionForm::defaultProvider({}), CLIProviderType::Claude);
    EXPECT_EQ(NewSessionForm::forScope(ProjectSelection::all(), kOnlyCodex).selectedProvider, CLIProviderType::Codex);

    // A model the fallback tool does not offer becomes the default model.
    NewSessionForm sonnet;
    sonnet.selectedModel = AgentModel::sonnet();
    // Planning replaces the model in the plan and leaves the form alone, which is why the same
    // form gives Sonnet again on the next line when both tools are there.
    EXPECT_EQ(standalone(sonnet, ProjectSelection::all(), kOnlyCodex).model, AgentModel::inherit());
    EXPECT_EQ(standalone(sonnet, ProjectSelection::all(), kBoth).model, AgentModel::sonnet());
}

// Unlike the fallback during planning, switching the tool by hand changes the model in the form
// itself.
TEST_F(NewSessionFormTest, SwitchingTheToolKeepsOnlyModelsItOffers)
{
    // The flag tells whether the model survives the switch to Codex. Where it is false, inherit is
    // expected in its place.
    for (const auto& [model, kept] : {std::pair {AgentModel::sonnet(), false}, std::pair {AgentModel::haiku(), true},
                                      std::pair {AgentModel::opus(), true}, std::pair {AgentModel::inherit(), true}}) {
        NewSessionForm form;
        form.selectedModel = model;
        form.selectProvider(CLIProviderType::Codex);
        EXPECT_EQ(form.selectedProvider, CLIProviderType::Codex);
        EXPECT_EQ(form.selectedModel, kept ? model : AgentModel::inherit()) << model.rawValue().toStdString();
    }
}

// Tool fields are filled in next to the command to show that the manual plan does not need them
// emptied first.
TEST_F(NewSessionFormTest, ManualModeRunsOnlyTheTrimmedCommand)
{
    NewSessionForm form;
    form.isCommandMode = true;
    form.sessionName = QStringLiteral("  Build ");
    form.rawCommand = QStringLiteral("\n  make test \n");
    form.selectedModel = AgentModel::opus();
    form.customFlags = QStringLiteral("--ignored");
    form.workingDirectory = QStringLiteral("/srv/app");
    const NewSessionPlan plan = form.plan(projectScope(home() + "/p"), kBoth);
    // Has to hold before the std::get below, which would throw on the other kind of plan.
    ASSERT_TRUE(std::holds_alternative<ManualSessionPlan>(plan));
    const auto& manual = std::get<ManualSessionPlan>(plan);
    EXPECT_EQ(manual.name, "Build");
    EXPECT_EQ(manual.rawCommand, "make test");
    EXPECT_EQ(manual.workingDirectory, "/srv/app");

    // An empty command is passed on as it is; the store decides.
    form.rawCommand = QStringLiteral(" \n ");
    form.workingDirectory.clear();
    // Taken by value, because the plan is a temporary and a reference into it would dangle after
    // this line.
    const ManualSessionPlan empty = std::get<ManualSessionPlan>(form.plan(ProjectSelection::all(), kBoth));
    EXPECT_EQ(empty.rawCommand, "");
    // The manual plan has a plain string for the folder, so having none shows up as empty text and
    // not as a missing value.
    EXPECT_EQ(empty.workingDirectory, "");

    // Switching back uses the tool fields that were kept.
    form.isCommandMode = false;
    const StandaloneSessionPlan tool = standalone(form);
    EXPECT_EQ(tool.model, AgentModel::opus());
    EXPECT_EQ(tool.customFlags, QStringLiteral("--ignored"));
}
