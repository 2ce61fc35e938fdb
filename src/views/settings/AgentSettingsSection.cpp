/*
 * Builds the settings controls for agents and keeps them in step with what is stored. The pickers
 * write to Settings only when the user activates an entry, and observers on the same keys show the
 * stored value again, so a change made elsewhere arrives by the same path. The two switches are
 * backed by other objects: each is read through a callback, written when toggled, and read again
 * if the write fails. Both background tasks share their code through TaskPickers, which ties a
 * provider picker and a model picker to one provider key and a model key for each tool.
 */
#include "AgentSettingsSection.h"

#include "AgentModel.h"
#include "SharedSettingKeys.h"
#include "CodexSkillSync.h"
#include "SkillUsageState.h"
#include "MemoryState.h"
#include "controls/PointingHandCursor.h"
#include "SettingsGroup.h"
#include "SettingsMetrics.h"
#include "SettingsRow.h"
#include "SecondaryTextLabel.h"
#include "theme/UiFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace {

// 0 means no limit and is labelled "Unlimited". A stored number that is not listed, such as 7,
// matches no entry and leaves the picker blank.
const int kSessionLimits[] = {0, 1, 2, 3, 4, 5, 8, 10};

// Why the group's switch could not be changed, under its help text; hidden until then.
SecondaryTextLabel* problemLabel(SettingsGroup* group)
{
    SecondaryTextLabel* label = group->addHelpText(QString());
    // A failure message may contain characters such as < or &, which automatic format detection
    // could take for markup.
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

// An empty problem hides the label as well, which is how a new attempt clears the message of the
// last one.
void showProblem(QLabel* label, const QString& problem)
{
    label->setText(problem);
    label->setVisible(!problem.isEmpty());
}

QComboBox* makePicker(int width)
{
    auto* picker = new QComboBox;
    picker->setFixedWidth(width);
    return picker;
}

QCheckBox* makeSwitch()
{
    auto* toggle = new QCheckBox;
    // Keeps the box at its own size, so a wide row does not stretch it.
    toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return toggle;
}

// findData gives -1 for a value without an entry, and setting that index leaves the picker blank
// instead of showing a wrong choice. Setting an index in code does not emit activated, so showing
// a value does not write it back.
void showValue(QComboBox* picker, const QVariant& value)
{
    picker->setCurrentIndex(picker->findData(value));
}

bool isCodex(const QString& storedProvider)
{
    return fromRaw<CLIProviderType>(storedProvider) == CLIProviderType::Codex;
}

// The models a background task can run on the tool, `inherit` left out: a task always names its model.
QList<AgentModel> taskModels(CLIProviderType provider)
{
    QList<AgentModel> models = AgentModel::allCases(provider);
    models.removeAll(AgentModel::inherit());
    return models;
}

}  // namespace

// Makes and connects the controls first, then observes the keys, and only then fills the controls
// from what is stored.
AgentSettingsSection::AgentSettingsSection(SkillUsageState& skillUsage, const CodexSkillSync& codexSync,
                                           const MemoryState& memory, const L10n& l10n, QWidget* parent)
    : SettingsSection(l10n, parent),
      m_skillUsage(skillUsage),
      m_codexSkillSync(codexSync),
      m_memory(memory),
      m_openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    addHeading(l10n.text(QStringLiteral("Agents"), QStringLiteral("エージェント")));

    m_defaultModel = makePicker(200);
    // inherit has its own wording as the first entry; taskModels leaves it out, so it is not
    // listed twice.
    m_defaultModel->addItem(l10n.text(QStringLiteral("None (use CLI default)"), QStringLiteral("なし（CLI既定を使用）")),
                            AgentModel::inherit().rawValue());
    for (const AgentModel& model : taskModels(CLIProviderType::Claude))
        m_defaultModel->addItem(model.displayName(), model.rawValue());
    // activated comes only from the user's choice. currentIndexChanged would also fire when
    // showDefaultModel sets the index.
    connect(m_defaultModel, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        Settings::shared().setValue(SharedSettingKeys::defaultModel, m_defaultModel->itemData(index).toString());
    });
    SettingsGroup* model = addGroup(l10n.text(QStringLiteral("Model"), QStringLiteral("モデル")));
    model->addWidget(new SettingsRow(l10n.text(QStringLiteral("Default"), QStringLiteral("デフォルト")), m_defaultModel));
    model->addHelpText(l10n.text(QStringLiteral("Applied when an agent's model is set to \"inherit\"."),
                                 QStringLiteral("エージェントのモデルが「inherit」の場合に適用されます。")));

    m_maxSessions = makePicker(200);
    // The item data is the number itself, not its label, so a stored 5 selects "5" and a stored 0
    // selects "Unlimited" in showMaxSessions.
    for (const int limit : kSessionLimits)
        m_maxSessions->addItem(limit == 0 ? l10n.text(QStringLiteral("Unlimited"), QStringLiteral("無制限"))
                                          : QString::number(limit),
                               limit);
    connect(m_maxSessions, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, m_maxSessions->itemData(index).toInt());
    });
    SettingsGroup* concurrency = addGroup(l10n.text(QStringLiteral("Concurrency"), QStringLiteral("同時実行")));
    concurrency->addWidget(
        new SettingsRow(l10n.text(QStringLiteral("Max Sessions"), QStringLiteral("最大セッション数")), m_maxSessions));
    concurrency->addHelpText(l10n.text(QStringLiteral("Limits the number of agent sessions running simultaneously."),
                                       QStringLiteral("同時に実行するエージェントセッション数を制限します。")));

    m_skillTracking = makeSwitch();
    // Unlike a picker's activated, toggled also fires when code calls setChecked, so the methods
    // that read the state block the switch's signals.
    connect(m_skillTracking, &QCheckBox::toggled, this, &AgentSettingsSection::skillTrackingToggled);
    SettingsGroup* tracking =
        addGroup(l10n.text(QStringLiteral("Skill Usage Tracking"), QStringLiteral("スキル利用回数の記録")));
    tracking->addWidget(
        new SettingsRow(l10n.text(QStringLiteral("Track Usage"), QStringLiteral("利用回数を記録")), m_skillTracking));
    tracking->addHelpText(
        l10n.text(QStringLiteral("Records skill usage via Claude Code hook. Counts are shown in the skill inspector."),
                  QStringLiteral("Claude Codeフックでスキル利用を記録します。回数はスキルインスペクターに表示されます。")));
    m_trackingProblem = problemLabel(tracking);

    m_codexSync = makeSwitch();
    connect(m_codexSync, &QCheckBox::toggled, this, &AgentSettingsSection::codexSyncToggled);
    SettingsGroup* codex = addGroup(l10n.text(QStringLiteral("Codex Integration"), QStringLiteral("Codex連携")));
    codex->addWidget(
        new SettingsRow(l10n.text(QStringLiteral("Sync Skills to Codex"), QStringLiteral("スキルをCodexに同期")), m_codexSync));
    codex->addHelpText(l10n.text(
        QStringLiteral("Automatically syncs skills from ~/.claude/skills/ to ~/.codex/skills/ so Codex CLI can use them."),
        QStringLiteral("~/.claude/skills/ のスキルを ~/.codex/skills/ に自動同期し、Codex CLIで利用可能にします。")));
    m_syncProblem = problemLabel(codex);

    m_memoryProvider = makePicker(130);
    m_memoryModel = makePicker(130);
    // Has to be filled before taskPickers and the observers below use it. The two model keys let
    // each tool keep its own choice.
    m_memoryTask = {m_memoryProvider, m_memoryModel, &SharedSettingKeys::memoryExtractionProvider,
                    &SharedSettingKeys::memoryExtractionClaudeModel, &SharedSettingKeys::memoryExtractionCodexModel};
    m_commitProvider = makePicker(130);
    m_commitModel = makePicker(130);
    m_commitTask = {m_commitProvider, m_commitModel, &SharedSettingKeys::commitMessageProvider,
                    &SharedSettingKeys::commitMessageClaudeModel, &SharedSettingKeys::commitMessageCodexModel};
    SettingsGroup* tasks = addGroup(l10n.text(QStringLiteral("Background Tasks"), QStringLiteral("バックグラウンドタスク")));
    // The pairs carry pointers to the members because taskPickers connects lambdas that keep the
    // task's address; a copy made for this loop would be gone when they run.
    for (auto [label, task] : {std::pair {l10n.text(QStringLiteral("Memory Extraction"), QStringLiteral("メモリ抽出")), &m_memoryTask},
                               std::pair {l10n.text(QStringLiteral("Commit Messages"), QStringLiteral("コミットメッセージ")), &m_commitTask}}) {
        QWidget* pickers = taskPickers(*task);
        auto* row = new SettingsRow(label, pickers);
        row->letGrow(pickers);
        tasks->addWidget(row);
    }
    tasks->addHelpText(l10n.text(
        QStringLiteral("Choose which CLI runs each background task. Claude consumes its programmatic credit pool; Codex "
                       "uses your Codex subscription. Schedule (cloud triggers) always uses Claude because it relies on "
                       "Anthropic's RemoteTrigger tool."),
        QStringLiteral("各バックグラウンドタスクを実行するCLIを選択します。ClaudeはClaudeのプログラマティッククレジット枠を消費し、"
                       "CodexはCodexサブスクを使用します。スケジュール（クラウドトリガー）はAnthropicのRemoteTriggerツールに"
                       "依存するため常にClaudeを使用します。")));
    m_openLog = new QPushButton(l10n.text(QStringLiteral("Open Extraction Log"), QStringLiteral("抽出ログを開く")));
    m_openLog->setFlat(true);
    m_openLog->setFont(UiFont::system(SettingsMetrics::captionFontSize));
    PointingHandCursor::apply(m_openLog);
    connect(m_openLog, &QPushButton::clicked, this, &AgentSettingsSection::openExtractionLog);
    auto* logLine = new QWidget;
    auto* logIndent = new QHBoxLayout(logLine);
    logIndent->setContentsMargins(SettingsMetrics::controlIndent, 0, 0, 0);
    logIndent->addWidget(m_openLog);
    logIndent->addStretch(1);
    tasks->addWidget(logLine);

    Settings& settings = Settings::shared();
    settings.observe(QLatin1String(SharedSettingKeys::defaultModel.name), this, [this] { showDefaultModel(); });
    settings.observe(QLatin1String(SharedSettingKeys::maxConcurrentAgents.name), this, [this] { showMaxSessions(); });
    // Any of a task's three keys shows the whole task again, since a new provider changes the list
    // of models as well as the selected one. The lambda copies a pointer to a member, which stays
    // valid after the loop.
    for (const TaskPickers* task : {&m_memoryTask, &m_commitTask}) {
        for (const SettingKey<QString>* key : {task->providerKey, task->claudeModelKey, task->codexModelKey})
            settings.observe(QLatin1String(key->name), this, [this, task] { showTask(*task); });
    }

    // A legacy model identifier reads as its family from now on, and an unset key gets its default.
    settings.setValue(SharedSettingKeys::defaultModel,
                      AgentModel::from(settings.value(SharedSettingKeys::defaultModel)).shortName());
    showLinkColour();
    showDefaultModel();
    showMaxSessions();
    showTask(m_memoryTask);
    showTask(m_commitTask);
    loadHookSwitches();
}

// Fills the provider picker, connects both pickers to the task's keys and sets them side by side.
// The model picker stays empty until showTask runs, because its entries depend on the stored
// provider. The task must live as long as the connections made here, which hold its address.
QWidget* AgentSettingsSection::taskPickers(TaskPickers& task)
{
    task.provider->addItem(QStringLiteral("Claude Code"), toRaw(CLIProviderType::Claude));
    task.provider->addItem(QStringLiteral("Codex CLI"), toRaw(CLIProviderType::Codex));
    const TaskPickers* bound = &task;
    connect(task.provider, QOverload<int>::of(&QComboBox::activated), this, [bound](int index) {
        Settings::shared().setValue(*bound->providerKey, bound->provider->itemData(index).toString());
    });
    connect(task.model, QOverload<int>::of(&QComboBox::activated), this, [bound](int index) {
        // The provider is read at the moment of choice, from the same key showTask uses, so the
        // model goes to the key of the tool whose models are listed. With Codex stored, a choice
        // writes codexModelKey and leaves the Claude model as it was, ready for a switch back.
        const bool codex = isCodex(Settings::shared().value(*bound->providerKey));
        Settings::shared().setValue(codex ? *bound->codexModelKey : *bound->claudeModelKey,
                                    bound->model->itemData(index).toString());
    });
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The pair is never wider than its pickers, so the row's spare room stays after them.
    row->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // Each 130 wide where the row has room; a narrow pane takes a little from both, never cutting a name.
    for (QComboBox* picker : {task.provider, task.model}) {
        // makePicker fixed the width at 130; this lowers only the minimum, leaving a range of 120
        // to 130. With the spacing of 8, the pair can be 248 to 268 wide, and equal stretch shares
        // the difference between the two.
        picker->setMinimumWidth(120);
        row->addWidget(picker, 1);
    }
    return pair;
}

// Shows what is stored and writes nothing. Provider text without an entry leaves the provider
// picker blank while the Claude models are still listed.
void AgentSettingsSection::showTask(const TaskPickers& task)
{
    const QString provider = Settings::shared().value(*task.providerKey);
    showValue(task.provider, provider);
    // Exactly "codex" picks the Codex models; any other text, however close, the Claude ones.
    const CLIProviderType tool = isCodex(provider) ? CLIProviderType::Codex : CLIProviderType::Claude;
    const SettingKey<QString>& modelKey = tool == CLIProviderType::Codex ? *task.codexModelKey : *task.claudeModelKey;
    // The two tools have different models, so the list is made anew each time. Clearing also drops
    // the selection, so the stored model can be selected only after the entries are back.
    task.model->clear();
    for (const AgentModel& model : taskModels(tool))
        task.model->addItem(model.displayName(tool), model.rawValue());
    // A stored `inherit` leaves this picker blank, because taskModels does not offer it.
    showValue(task.model, Settings::shared().value(modelKey));
}

void AgentSettingsSection::showDefaultModel()
{
    showValue(m_defaultModel, Settings::shared().value(SharedSettingKeys::defaultModel));
}

void AgentSettingsSection::showMaxSessions()
{
    showValue(m_maxSessions, Settings::shared().value(SharedSettingKeys::maxConcurrentAgents));
}

void AgentSettingsSection::loadHookSwitches()
{
    readSkillTracking();
    readCodexSync();
}

// Leaves the problem label alone, so a message that skillTrackingToggled has just shown stays up
// while the switch goes back to the real state.
void AgentSettingsSection::readSkillTracking()
{
    // Off and disabled until the file has been read: nothing the user sets is overwritten by the
    // reading, and a change is never made from a state the file does not hold.
    m_skillTracking->setEnabled(false);
    m_skillUsage.readSkillUsageHook(this, [this](bool on) {
        // Only what the file holds: loading never switches a hook on or off.
        const QSignalBlocker quiet(m_skillTracking);
        m_skillTracking->setChecked(on);
        m_skillTracking->setEnabled(true);
    });
}

// Follows the same steps as readSkillTracking: the switch is disabled until the callback delivers
// the state, and the problem label is not touched.
void AgentSettingsSection::readCodexSync()
{
    m_codexSync->setEnabled(false);
    m_codexSkillSync.readIsOn(this, [this](bool on) {
        // Without the blocker, a state that differs from the switch would emit toggled and call
        // codexSyncToggled, which would clear the problem text and write back what was only read.
        const QSignalBlocker quiet(m_codexSync);
        m_codexSync->setChecked(on);
        m_codexSync->setEnabled(true);
    });
}

void AgentSettingsSection::skillTrackingToggled(bool on)
{
    // Clears the message of an earlier attempt, so none is left if this one succeeds.
    showProblem(m_trackingProblem, QString());
    // The switch keeps what the user set while the file is written; a change that failed is told
    // under it, and it goes back to what the file holds.
    m_skillUsage.setSkillUsageHook(on, this, [this](const Failure& problem) {
        showProblem(m_trackingProblem, l10n().failure(problem));
        // The state is read again rather than set to the opposite of what was asked, since a
        // failed write does not tell what the file now holds.
        readSkillTracking();
    });
}

// If the user turns the switch on and the write fails, the message appears, the switch is disabled
// and the state is read. A reading of off then unticks it and enables it again, and the message
// stays until the next toggle.
void AgentSettingsSection::codexSyncToggled(bool on)
{
    showProblem(m_syncProblem, QString());
    m_codexSkillSync.setOn(on, this, [this](const Failure& problem) {
        showProblem(m_syncProblem, l10n().failure(problem));
        readCodexSync();
    });
}

void AgentSettingsSection::openExtractionLog()
{
    // The path arrives through a callback, so opening happens there and not when the click
    // returns. fromLocalFile builds a proper file URL even if the path holds spaces or a # sign.
    m_memory.extractionLogToOpen(this, [this](const QString& path) { m_openUrl(QUrl::fromLocalFile(path)); });
}

// The colour is written into the style sheet as fixed text, so it does not follow the palette by
// itself; changeEvent calls this again when the palette may differ.
void AgentSettingsSection::showLinkColour()
{
    // Drawn as a link: no frame and no padding, so it lines up with the help text above it.
    m_openLog->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }")
                                 .arg(palette().color(QPalette::Link).name()));
}

void AgentSettingsSection::changeEvent(QEvent* event)
{
    SettingsSection::changeEvent(event);
    // A new parent can bring another inherited palette, so it counts like a palette change. Only
    // the button is restyled, which does not alter this widget's own palette and so does not lead
    // back here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        showLinkColour();
}
