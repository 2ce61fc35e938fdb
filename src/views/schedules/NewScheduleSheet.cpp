/*
 * Builds the dialog that creates a schedule or edits an existing one, and writes the result
 * through ScheduleActions. The local form is built in the constructor; setCloudForm() can add a
 * second page with its own create button, which shares the prompt and the enabled switch with the
 * first. Choosing an agent sets m_scope and m_projectDirectory, from which the project path is
 * resolved. Changes to the agent, prompt or page end in updateState(), which redraws the path and
 * decides which button is shown and enabled. save() checks canSave() again before it stores
 * anything.
 */
#include "NewScheduleSheet.h"

#include "controls/DialogButtons.h"
#include "cloud/CloudScheduleForm.h"
#include "controls/SegmentedControl.h"

#include "RuntimeClock.h"
#include "AgentSchedule.h"
#include "language/L10nEnvironment.h"
#include "ScheduleLook.h"
#include "ScheduleActions.h"
#include "TimetablePickers.h"
#include "theme/UiFont.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kLocalMode = QStringLiteral("local");
const QString kCloudMode = QStringLiteral("cloud");

// Spaces and tabs are what counts as blank here; an empty text is blank too, since the loop finds
// nothing to object to.
bool isBlank(const QString& text)
{
    for (const QChar character : text) {
        if (character != QLatin1Char(' ') && character != QLatin1Char('\t'))
            return false;
    }
    return true;
}

}  // namespace

NewScheduleSheet::NewScheduleSheet(Catalogues& catalogues, WorkspaceScope& scope, ScheduleActions& schedules,
                                   RuntimeClock& clock, const std::optional<AgentSchedule>& editing,
                                   const std::optional<QString>& preselectedAgentName, QWidget* parent)
    : QDialog(parent),
      m_workspace(scope),
      m_schedules(schedules),
      m_clock(clock),
      m_editing(editing),
      m_agents(catalogues.agents())
{
    const L10n l10n = L10nEnvironment::of(parent ? parent : this);
    setMinimumWidth(480);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(20);

    m_title = new QLabel(this);
    m_title->setFont(UiFont::system(13, QFont::Bold));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setText(isEditing() ? l10n.text(QStringLiteral("Edit Schedule"), QStringLiteral("スケジュールを編集"))
                                 : l10n.text(QStringLiteral("New Schedule"), QStringLiteral("新規スケジュール")));
    column->addWidget(m_title);

    m_modeSwitch = new SegmentedControl(200, this);
    m_modeSwitch->setOptions({{l10n.text(QStringLiteral("Local"), QStringLiteral("ローカル")), kLocalMode},
                              {l10n.text(QStringLiteral("Cloud"), QStringLiteral("クラウド")), kCloudMode}});
    m_modeSwitch->setValue(kLocalMode);
    // With a single form there is nothing to switch between; setCloudForm() shows the switch once
    // the second page exists.
    m_modeSwitch->hide();
    column->addWidget(m_modeSwitch, 0, Qt::AlignHCenter);

    m_forms = new QStackedWidget(this);
    auto* local = new QWidget(m_forms);
    auto* localColumn = new QVBoxLayout(local);
    localColumn->setContentsMargins(0, 0, 0, 0);

    localColumn->addWidget(buildAgentBox(local, l10n));
    localColumn->addWidget(buildTimetableBox(local, l10n));
    localColumn->addWidget(buildSettingsBox(local, l10n));
    // The local form must be added first: page 0 means local in canSave() and updateState(), and
    // the cloud form becomes page 1.
    m_forms->addWidget(local);
    column->addWidget(m_forms);

    auto* cancel = DialogButtons::cancel(l10n, this);
    m_confirm = DialogButtons::confirm(DialogButtons::saveOrCreateText(isEditing(), l10n), this);
    column->addLayout(DialogButtons::sheetRow(cancel, m_confirm));

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &NewScheduleSheet::save);
    // activated fires for the user's choices alone, so the setCurrentIndex() calls in load() and
    // chooseAgent() do not come back through this slot.
    connect(m_agent, qOverload<int>(&QComboBox::activated), this, &NewScheduleSheet::chooseAgent);
    // The picker's row is used directly as the page number, so the pages in buildTimetableBox()
    // must keep the order of the kinds. currentIndexChanged also fires when code changes the row,
    // so the page follows a loaded schedule.
    connect(m_kind, qOverload<int>(&QComboBox::currentIndexChanged), m_kindPages, &QStackedWidget::setCurrentIndex);
    connect(m_prompt, &QPlainTextEdit::textChanged, this, &NewScheduleSheet::updateState);
    connect(m_modeSwitch, &SegmentedControl::activated, this, [this](const QString& mode) {
        m_forms->setCurrentIndex(mode == kCloudMode ? 1 : 0);
        updateState();
    });

    if (m_editing) {
        load(*m_editing);
    } else if (preselectedAgentName) {
        int match = agentRowNamed(*preselectedAgentName);
        // A preselected name that is not listed gets a row of its own after the agents. With 3
        // agents the rows are 0 to 3, so the new one is row 4; chooseAgent(4) then selects it
        // without touching the scope.
        if (match == 0 && !preselectedAgentName->isEmpty()) {
            m_agent->addItem(*preselectedAgentName);
            match = m_agent->count() - 1;
        }
        chooseAgent(match);
    } else {
        // Row 1 is the first agent; row 0 is the "Select an agent" line, which keeps the sheet
        // from being saved.
        chooseAgent(m_agents.isEmpty() ? 0 : 1);
    }
    // load() selects its agent without calling updateState() afterwards, so the path label and the
    // buttons are brought up to date here.
    updateState();
}

// Row 0 is the prompt to choose, and the agent at index i of m_agents sits in row i + 1. Other
// methods rely on this offset, so rows may be added after the agents but not before or between
// them.
QGroupBox* NewScheduleSheet::buildAgentBox(QWidget* local, const L10n& l10n)
{
    auto* agentBox = new QGroupBox(local);
    auto* agentForm = new QFormLayout(agentBox);
    m_agent = new QComboBox(agentBox);
    m_agent->addItem(l10n.text(QStringLiteral("Select an agent"), QStringLiteral("エージェントを選択")));
    for (const Agent& agent : m_agents) {
        // Two agents of one name (a user's and a project's) are told apart by where they live.
        const QString where = agent.sourceProjectName.value_or(
            agent.scope == AgentScope::User ? l10n.text(QStringLiteral("User"), QStringLiteral("ユーザー")) : QString());
        // The row's text can carry the location as well, so an agent's name is read from m_agents
        // and not from this text.
        m_agent->addItem(where.isEmpty() ? agent.name : QStringLiteral("%1 (%2)").arg(agent.name, where));
        m_agent->setItemData(m_agent->count() - 1, agent.filePath, Qt::ToolTipRole);
    }
    agentForm->addRow(l10n.text(QStringLiteral("Agent"), QStringLiteral("エージェント")), m_agent);
    m_projectPath = new QLabel(agentBox);
    // Without this a path that looks like markup would be drawn as rich text.
    m_projectPath->setTextFormat(Qt::PlainText);
    m_projectPath->setFont(UiFont::system(11));
    agentForm->addRow(l10n.text(QStringLiteral("Project"), QStringLiteral("プロジェクト")), m_projectPath);
    return agentBox;
}

// Adds the pages in the order interval, daily, weekly, which the kind picker's row numbers index.
QGroupBox* NewScheduleSheet::buildTimetableBox(QWidget* local, const L10n& l10n)
{
    auto* timetableBox = new QGroupBox(l10n.text(QStringLiteral("Schedule"), QStringLiteral("スケジュール")), local);
    auto* timetableForm = new QFormLayout(timetableBox);
    m_kind = TimetablePickers::kindPicker(l10n, timetableBox);
    timetableForm->addRow(l10n.text(QStringLiteral("Type"), QStringLiteral("タイプ")), m_kind);
    m_kindPages = new QStackedWidget(timetableBox);
    auto* intervalPage = new QWidget(m_kindPages);
    auto* intervalForm = new QFormLayout(intervalPage);
    intervalForm->setContentsMargins(0, 0, 0, 0);
    m_interval = TimetablePickers::intervalPicker(l10n, intervalPage);
    intervalForm->addRow(l10n.text(QStringLiteral("Interval"), QStringLiteral("間隔")), m_interval);
    m_kindPages->addWidget(intervalPage);
    m_kindPages->addWidget(TimetablePickers::clockField(m_kindPages, m_dailyHour, m_dailyMinute));
    auto* weeklyPage = new QWidget(m_kindPages);
    auto* weeklyForm = new QFormLayout(weeklyPage);
    weeklyForm->setContentsMargins(0, 0, 0, 0);
    m_weekday = TimetablePickers::weekdayPicker(l10n, weeklyPage);
    weeklyForm->addRow(QStringLiteral("Day"), m_weekday);
    auto* weeklyRow = new QHBoxLayout;
    m_weeklyHour = TimetablePickers::hourPicker(weeklyPage);
    m_weeklyMinute = TimetablePickers::minutePicker(weeklyPage);
    TimetablePickers::addClockRow(weeklyRow, m_weeklyHour, m_weeklyMinute);
    weeklyForm->addRow(QString(), weeklyRow);
    m_kindPages->addWidget(weeklyPage);
    timetableForm->addRow(m_kindPages);
    return timetableBox;
}

QGroupBox* NewScheduleSheet::buildSettingsBox(QWidget* local, const L10n& l10n)
{
    auto* settingsBox =
        new QGroupBox(l10n.text(QStringLiteral("Execution Settings"), QStringLiteral("実行設定")), local);
    auto* settings = new QVBoxLayout(settingsBox);
    auto* caption = new QLabel(l10n.text(QStringLiteral("Instructions (Prompt)"), QStringLiteral("指示（プロンプト）")),
                               settingsBox);
    caption->setFont(UiFont::system(11, QFont::Medium));
    settings->addWidget(caption);
    m_prompt = new QPlainTextEdit(settingsBox);
    m_prompt->setFont(UiFont::monospaced(12));
    m_prompt->setMinimumHeight(80);
    settings->addWidget(m_prompt);
    m_maxConcurrent = new QSpinBox(settingsBox);
    // The same 1 to 10 appears in the clamps of load() and save(); change all three together, or
    // an untouched limit would count as an edit.
    m_maxConcurrent->setRange(1, 10);
    m_maxConcurrent->setValue(3);
    m_maxConcurrent->setPrefix(l10n.text(QStringLiteral("Max concurrent"), QStringLiteral("最大同時実行")) + QStringLiteral(": "));
    settings->addWidget(m_maxConcurrent, 0, Qt::AlignLeft);
    m_enabled = new QCheckBox(l10n.text(QStringLiteral("Enabled"), QStringLiteral("有効")), settingsBox);
    m_enabled->setChecked(true);
    settings->addWidget(m_enabled);
    return settingsBox;
}

// Takes the scope and project from the schedule itself. The agent is selected with
// setCurrentIndex() instead of chooseAgent(), which would replace them with the agent's own.
void NewScheduleSheet::load(const AgentSchedule& schedule)
{
    m_scope = schedule.scope;
    m_projectDirectory = schedule.projectPath;
    m_prompt->setPlainText(schedule.prompt);
    // The 64-bit value is clamped before it is narrowed to int, so a huge number cannot wrap. A
    // stored 50 shows as 10 and a stored 0 as 1.
    m_maxConcurrent->setValue(int(std::clamp<qint64>(schedule.maxConcurrentSessions, 1, 10)));
    m_enabled->setChecked(schedule.isEnabled);
    TimetablePickers::load(schedule.scheduleType, m_kind, m_interval, {m_dailyHour, m_dailyMinute},
                           {m_weekday, m_weeklyHour, m_weeklyMinute});
    // The agent of the schedule's own file when it is listed, else the first of its name.
    int match = 0;
    for (int index = 0; index < m_agents.size() && match == 0; ++index) {
        if (schedule.agentFilePath() == m_agents.at(index).filePath)
            match = index + 1;
    }
    if (match == 0)
        match = agentRowNamed(schedule.agentName);
    // An agent that is no longer listed still gets a row, so the schedule can be edited without
    // losing its agent's name.
    if (match == 0) {
        m_agent->addItem(schedule.agentName);
        match = m_agent->count() - 1;
    }
    m_agent->setCurrentIndex(match);
}

// Returns the row in the agent picker, not the index in m_agents: the first agent gives 1, and 0
// means no agent has that name. With duplicate names the first one wins.
int NewScheduleSheet::agentRowNamed(const QString& name) const
{
    for (int index = 0; index < m_agents.size(); ++index) {
        if (m_agents.at(index).name == name)
            return index + 1;
    }
    return 0;
}

// Adds the cloud form as the second page and wires it to the sheet. It does nothing for a null
// form or while a schedule is being edited, so an edit stays on the local form.
void NewScheduleSheet::setCloudForm(CloudScheduleForm* form)
{
    if (isEditing() || !form)
        return;
    const L10n l10n = L10nEnvironment::of(this);
    m_cloudForm = form;
    // The stack becomes the form's parent and so deletes it along with the sheet.
    m_forms->addWidget(form);
    m_modeSwitch->show();
    // The last creation's failure stays under whichever form is shown, until the next attempt.
    QLabel* error = form->errorLabel();
    // The label moves out of the form so that it stays visible when the local page is shown.
    // setParent() hides a widget, which is why its visibility is set again below.
    error->setParent(this);
    static_cast<QBoxLayout*>(layout())->insertWidget(layout()->indexOf(m_forms) + 1, error);
    error->setVisible(form->cloudError().has_value());
    m_cloudCreate = new QPushButton(l10n.text(QStringLiteral("Create"), QStringLiteral("作成")), this);
    // Beside the local form's button, shown instead of it while the cloud form is chosen.
    for (QBoxLayout* layout : findChildren<QBoxLayout*>()) {
        // The button row is not kept in a member, so the layout that holds m_confirm is searched
        // for; indexOf() gives -1 for the others.
        const int at = layout->indexOf(m_confirm);
        if (at >= 0) {
            layout->insertWidget(at + 1, m_cloudCreate);
            break;
        }
    }
    connect(m_cloudCreate, &QPushButton::clicked, form, &CloudScheduleForm::createCloudSchedule);
    connect(form, &CloudScheduleForm::canCreateChanged, this, &NewScheduleSheet::updateState);
    connect(form, &CloudScheduleForm::created, this, &QDialog::accept);
    // The instructions and the switch are one value shared by both forms.
    connect(m_modeSwitch, &SegmentedControl::activated, this, [this](const QString& mode) {
        // The values are carried from the form being left to the one being shown, so the last edit
        // wins whichever form it was made in.
        if (mode == kCloudMode) {
            m_cloudForm->setPrompt(m_prompt->toPlainText());
            m_cloudForm->setTriggerEnabled(m_enabled->isChecked());
        } else {
            m_prompt->setPlainText(m_cloudForm->prompt());
            m_enabled->setChecked(m_cloudForm->isTriggerEnabled());
        }
        // The constructor's handler for this signal was connected earlier and has already run,
        // before the values were copied, so the buttons are worked out again.
        updateState();
    });
    updateState();
}

// Selects a row and takes over its agent's scope and project. Row 0 and a row added for an
// unlisted name have no Agent behind them, so the scope and project stay as they were.
void NewScheduleSheet::chooseAgent(int index)
{
    m_agent->setCurrentIndex(index);
    if (index >= 1 && index <= m_agents.size()) {
        const Agent& agent = m_agents.at(index - 1);
        const QString root = agent.projectRootDirectory();
        if (agent.scope == AgentScope::Project) {
            m_scope = AgentScope::Project;
            // An empty root is stored as no directory, which lets resolvedProjectPath() fall back
            // to the workspace's project.
            m_projectDirectory = root.isEmpty() ? std::nullopt : std::optional<QString>(root);
        } else {
            m_scope = AgentScope::User;
            m_projectDirectory.reset();
        }
    }
    updateState();
}

// With 2 agents, row 0 gives an empty string, rows 1 and 2 give names from m_agents, and row 3
// gives its own text, which is the bare name it was added with.
QString NewScheduleSheet::selectedAgentName() const
{
    const int index = m_agent->currentIndex();
    if (index >= 1 && index <= m_agents.size())
        return m_agents.at(index - 1).name;
    return index > m_agents.size() ? m_agent->currentText() : QString();
}

// A directory set by the agent or the loaded schedule comes before the workspace's current
// project. The result is empty for user scope, and for project scope when neither is known.
std::optional<QString> NewScheduleSheet::resolvedProjectPath() const
{
    if (m_scope != AgentScope::Project)
        return std::nullopt;
    if (m_projectDirectory)
        return m_projectDirectory;
    if (const std::optional<Project>& project = m_workspace.projectSelection().project())
        return project->folderPath();
    return std::nullopt;
}

// False while the cloud page is shown, so save() does nothing there. The local form needs an
// agent, a prompt that is not blank and, in project scope, a resolved path.
bool NewScheduleSheet::canSave() const
{
    if (m_forms->currentIndex() != 0)
        return false;
    return !selectedAgentName().isEmpty() && !isBlank(m_prompt->toPlainText())
        && (m_scope != AgentScope::Project || resolvedProjectPath().has_value());
}

ScheduleType NewScheduleSheet::resolvedScheduleType() const
{
    return TimetablePickers::resolved(m_kind, m_interval, {m_dailyHour, m_dailyMinute},
                                      {m_weekday, m_weeklyHour, m_weeklyMinute});
}

// Works everything out afresh from the current fields, so it can be called at any time and
// repeatedly. Call it after changing the scope, the project, the agent, the prompt or the page.
void NewScheduleSheet::updateState()
{
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<QString> path = resolvedProjectPath();
    m_projectPath->setText(m_scope != AgentScope::Project
                               ? l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）"))
                               : path.value_or(l10n.text(QStringLiteral("Not selected"), QStringLiteral("未選択"))));
    m_confirm->setVisible(m_forms->currentIndex() == 0);
    m_confirm->setEnabled(canSave());
    // The button exists only after setCloudForm(), which sets m_cloudForm before creating it, so
    // this check covers both.
    if (m_cloudCreate) {
        m_cloudCreate->setVisible(m_forms->currentIndex() != 0);
        m_cloudCreate->setEnabled(m_cloudForm->canCreate());
        // Makes Enter press the create button while the cloud page is shown, when the local button
        // is hidden.
        m_cloudCreate->setDefault(m_forms->currentIndex() != 0);
    }
}

void NewScheduleSheet::save()
{
    if (!canSave())
        return;
    const QString agentName = selectedAgentName();
    const QString prompt = m_prompt->toPlainText();
    const ScheduleType type = resolvedScheduleType();
    const qint64 limit = m_maxConcurrent->value();
    const bool enabled = m_enabled->isChecked();
    const AgentScope scope = m_scope;
    const std::optional<QString> projectPath = resolvedProjectPath();
    ScheduleActions& schedules = m_schedules;
    if (m_editing) {
        // Only what the user changed in the sheet goes into the stored schedule: a run, a switch or an
        // edit made elsewhere while the sheet was open stays.
        const AgentSchedule& opened = *m_editing;
        // The lambda refers to the locals above, so it has to run before save() returns.
        schedules.editSchedule(opened.id, [&](AgentSchedule& stored) {
            if (agentName != opened.agentName)
                stored.agentName = agentName;
            if (prompt != opened.prompt)
                stored.prompt = prompt;
            if (type != opened.scheduleType)
                stored.scheduleType = type;
            // Compared with the clamped value because that is what the sheet showed: a stored 50
            // opens as 10, and leaving it at 10 keeps the 50.
            if (limit != std::clamp<qint64>(opened.maxConcurrentSessions, 1, 10))
                stored.maxConcurrentSessions = limit;
            if (enabled != opened.isEnabled)
                stored.isEnabled = enabled;
            // Scope and path are written as a pair so that they cannot disagree. A project
            // schedule opened without a path differs here once the workspace supplies one, and
            // then stores it.
            if (scope != opened.scope || projectPath != opened.projectPath) {
                stored.scope = scope;
                stored.projectPath = projectPath;
            }
        });
    } else {
        AgentSchedule schedule;
        schedule.agentName = agentName;
        schedule.prompt = prompt;
        schedule.scheduleType = type;
        schedule.isEnabled = enabled;
        schedule.maxConcurrentSessions = limit;
        schedule.scope = scope;
        schedule.projectPath = projectPath;
        schedule.createdAt = m_clock.now();
        schedules.addSchedule(schedule);
    }
    accept();
}
