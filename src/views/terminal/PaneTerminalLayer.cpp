/*
 * Stacks a creation banner, the terminal host and two bottom banners in a column, and lays a start
 * panel over the whole layer. The constructor builds every widget once; after that setContent()
 * only shows, hides and dims them and passes the session to the host. The stored m_content is the
 * shared state: the button handlers, the file dialog and retranslate() read it when they run.
 * Cancelling a creation goes straight to the launcher, while starting and resuming leave as
 * signals for the owner to act on.
 */
#include "PaneTerminalLayer.h"

#include "controls/DialogButtons.h"
#include "SessionProcesses.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "SessionTerminal.h"
#include "theme/SymbolIcon.h"
#include "TerminalHostView.h"
#include "TerminalThemeColor.h"
#include "TypedText.h"
#include "theme/AppColors.h"
#include "SessionLauncher.h"

#include <QEvent>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kPurple(175, 82, 222);
const QColor kOrange(255, 149, 0);

// A row drawn on a light tint of one colour.
class BannerRow : public QWidget {
public:
    BannerRow(const QColor& tint, double opacity, int spacing, QWidget* parent) : QWidget(parent), m_tint(tint)
    {
        // The opacity goes on the member's own copy, so the shared colour constants stay opaque
        // and can serve banners of different strength.
        m_tint.setAlphaF(opacity);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(spacing);
    }

    // The cast holds because the constructor installs a QHBoxLayout; giving a row another kind of
    // layout would break it.
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_tint); }

private:
    QColor m_tint;
};

// The panel over the dimmed terminal: the terminal's background, mostly opaque.
class StartPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Read at each paint rather than stored, so a changed terminal background shows with the
        // next repaint.
        QColor background = TerminalThemeColor::background();
        background.setAlphaF(0.85);
        QPainter(this).fillRect(rect(), background);
    }
};

// A banner text that shows whole where the row has room and is cut with an ellipsis, never clipped,
// in a narrow pane.
ElidedLabel* bannerText(int pointSize, QFont::Weight weight, QWidget* parent)
{
    auto* text = new ElidedLabel(parent);
    QFont font = text->font();
    font.setPointSize(pointSize);
    font.setWeight(weight);
    text->setFont(font);
    // Preferred lets the row squeeze the text below its full width, which is what makes the
    // ellipsis possible; Fixed keeps the height at the size hint.
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return text;
}

QLabel* label(int pointSize, QFont::Weight weight, QWidget* parent)
{
    auto* text = new QLabel(parent);
    QFont font = text->font();
    font.setPointSize(pointSize);
    font.setWeight(weight);
    text->setFont(font);
    return text;
}

}  // namespace

// Both references are kept, not owned, so the processes and the launcher must outlive this layer.
PaneTerminalLayer::PaneTerminalLayer(SessionProcesses& sessionProcesses, SessionLauncher& launcher, PaneID paneId,
                                     QWidget* parent)
    : QWidget(parent), m_sessionProcesses(sessionProcesses), m_launcher(launcher)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* creation = new BannerRow(kPurple, 0.1, 8, this);
    auto* sparkles = new QLabel(creation);
    sparkles->setPixmap(SymbolIcon::get(QStringLiteral("sparkles")).pixmap(14, 14));
    m_creationText = bannerText(12, QFont::Medium, creation);
    m_creationExample = bannerText(11, QFont::Normal, creation);
    m_cancelCreationButton = new QPushButton(creation);
    connect(m_cancelCreationButton, &QPushButton::clicked, this, [this] { m_launcher.endCreationSession(); });
    creation->row()->addWidget(sparkles);
    creation->row()->addWidget(m_creationText);
    creation->row()->addStretch(1);
    creation->row()->addWidget(m_creationExample);
    creation->row()->addWidget(m_cancelCreationButton);
    m_creationBanner = creation;

    auto* hostArea = new QWidget(this);
    auto* hostGrid = new QGridLayout(hostArea);
    hostGrid->setContentsMargins(0, 0, 0, 0);
    m_host = new TerminalHostView(paneId, hostArea);
    // Done before the setContent() call at the end of the constructor, which already asks the host
    // to show a terminal.
    m_host->configure(&m_sessionProcesses);
    // The effect stays installed and is only switched on and off. Taking it off with
    // setGraphicsEffect(nullptr) would delete it and leave m_dimming dangling.
    m_dimming = new QGraphicsOpacityEffect(m_host);
    m_dimming->setOpacity(0.3);
    m_dimming->setEnabled(false);
    m_host->setGraphicsEffect(m_dimming);
    m_attachButton = new QToolButton(hostArea);
    m_attachButton->setAutoRaise(true);
    m_attachButton->setFixedSize(28, 28);
    m_attachButton->setIcon(SymbolIcon::get(QStringLiteral("paperclip")));
    m_attachButton->setIconSize(QSize(14, 14));
    connect(m_attachButton, &QToolButton::clicked, this, &PaneTerminalLayer::openFileAttachPanel);
    // Host and attach button share cell (0, 0), so the button floats over the terminal's lower
    // right corner instead of taking space from it. It is created after the host and therefore
    // stacks above it.
    hostGrid->addWidget(m_host, 0, 0);
    auto* attachCorner = new QVBoxLayout;
    attachCorner->setContentsMargins(0, 0, 20, 8);
    attachCorner->addWidget(m_attachButton, 0, Qt::AlignRight | Qt::AlignBottom);
    hostGrid->addLayout(attachCorner, 0, 0, Qt::AlignRight | Qt::AlignBottom);

    auto* memory = new BannerRow(kPurple, 0.08, 8, this);
    auto* progress = new QProgressBar(memory);
    // Equal bounds of 0 put the bar in its busy state, as the progress of saving is not known
    // here.
    progress->setRange(0, 0);
    progress->setFixedSize(16, 16);
    progress->setTextVisible(false);
    // No Japanese form exists for this text.
    QLabel* saving = label(12, QFont::Medium, memory);
    saving->setText(QStringLiteral("Saving memories..."));
    saving->setForegroundRole(QPalette::PlaceholderText);
    memory->row()->addWidget(progress);
    memory->row()->addWidget(saving);
    memory->row()->addStretch(1);
    m_memoryBanner = memory;

    auto* resume = new BannerRow(kOrange, 0.1, 12, this);
    auto* arrow = new QLabel(resume);
    arrow->setPixmap(SymbolIcon::get(QStringLiteral("arrow.clockwise")).pixmap(14, 14));
    m_resumeText = label(12, QFont::Medium, resume);
    m_resumeButton = new QPushButton(resume);
    m_resumeButton->setIcon(SymbolIcon::get(QStringLiteral("play.fill")));
    m_resumeButton->setDefault(true);
    // Copies go out: the receivers change what this layer shows, and so m_content, before they are done.
    connect(m_resumeButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<QUuid> sessionId = m_content.sessionId)
            emit resumeSessionRequested(*sessionId);
    });
    resume->row()->addWidget(arrow);
    resume->row()->addWidget(m_resumeText);
    resume->row()->addStretch(1);
    resume->row()->addWidget(m_resumeButton);
    m_resumeBanner = resume;

    column->addWidget(m_creationBanner);
    // Only the host area has a stretch factor, so it takes up the height that hidden banners leave
    // free.
    column->addWidget(hostArea, 1);
    column->addWidget(m_memoryBanner);
    column->addWidget(m_resumeBanner);

    // Kept out of the column on purpose: the panel has to cover the other widgets, so
    // resizeEvent() gives it its geometry.
    m_startPanel = new StartPanel(this);
    auto* startColumn = new QVBoxLayout(m_startPanel);
    startColumn->setSpacing(12);
    startColumn->addStretch(1);
    auto* symbol = new QLabel(m_startPanel);
    symbol->setPixmap(SymbolIcon::get(QStringLiteral("terminal")).pixmap(36, 36));
    m_startAgentName = label(15, QFont::Bold, m_startPanel);
    m_startButton = new QPushButton(m_startPanel);
    m_startButton->setIcon(SymbolIcon::get(QStringLiteral("play.fill")));
    m_startButton->setDefault(true);
    m_startButton->setMinimumHeight(32);
    connect(m_startButton, &QPushButton::clicked, this, [this] {
        // A local copy for the same reason as the session id above: the signal passes a reference,
        // which has to stay valid until the last directly connected receiver returns.
        if (const std::optional<Agent> agent = m_content.agentToStart)
            emit startAgentRequested(*agent);
    });
    startColumn->addWidget(symbol, 0, Qt::AlignHCenter);
    startColumn->addWidget(m_startAgentName, 0, Qt::AlignHCenter);
    startColumn->addWidget(m_startButton, 0, Qt::AlignHCenter);
    startColumn->addStretch(1);

    // The explicit call is needed because setContent() retranslates only when the creation kind
    // changes, and a default Content has the same kind as the initial m_content. setContent() then
    // hides the panel and the banners.
    retranslate();
    setContent(Content());
}

void PaneTerminalLayer::setContent(const Content& content)
{
    // Refreshed on many store and process signals; the texts depend only on the kind of creation.
    const bool creationKindChanged = content.creationKind != m_content.creationKind;
    // Stored after the comparison above, which needs the old kind, and before retranslate() below,
    // which reads the new one from m_content.
    m_content = content;
    // The start form overrides the rest: with agentToStart set and bottomBanner at Resume, the
    // terminal is dimmed, the panel is shown, and the resume banner and attach button stay hidden.
    const bool startForm = content.agentToStart.has_value();
    m_dimming->setEnabled(startForm);
    m_startPanel->setVisible(startForm);
    // Keeps the panel above its siblings, the banners and the host area.
    m_startPanel->raise();
    if (startForm)
        m_startAgentName->setText(content.agentToStart->name);
    m_creationBanner->setVisible(!startForm && content.showCreationBanner);
    m_attachButton->setVisible(!startForm);
    m_memoryBanner->setVisible(!startForm && content.bottomBanner == BottomBanner::SavingMemories);
    m_resumeBanner->setVisible(!startForm && content.bottomBanner == BottomBanner::Resume);
    if (creationKindChanged)
        retranslate();
    // Called in every case, also with an empty id and under the start form, so that the host
    // follows the content.
    m_host->showTerminal(content.sessionId);
}

void PaneTerminalLayer::openFileAttachPanel()
{
    // Copied before the dialog opens, because the dialog runs its own event loop in which
    // setContent() may replace m_content. The paths go to the session that was displayed when the
    // panel opened, even if the pane shows another one by then.
    const std::optional<QUuid> sessionId = m_content.sessionId;
    if (!sessionId)
        return;
    const QString title = L10nEnvironment::of(this).text(QStringLiteral("Attach File"), QStringLiteral("ファイルを添付"));
    const QStringList paths = QFileDialog::getOpenFileNames(this, title);
    // A cancelled dialog returns an empty list, and nothing is typed.
    if (paths.isEmpty())
        return;
    // The session may have gone while the panel was open.
    if (SessionTerminal* terminal = m_sessionProcesses.terminal(*sessionId))
        typeAttachedPaths(*terminal, paths);
}

void PaneTerminalLayer::typeAttachedPaths(SessionTerminal& terminal, const QStringList& paths)
{
    bool first = true;
    for (const QString& path : paths) {
        // The space goes before each path but the first, so two paths arrive as path, space, path
        // with nothing trailing. It is sent apart from the paths to stay outside their pastes.
        if (!first)
            terminal.sendText(QStringLiteral(" "));
        terminal.sendAsInput(TypedText::withoutControlCharacters(path));
        first = false;
    }
}

void PaneTerminalLayer::changeEvent(QEvent* event)
{
    // The palette matters as well: the example text's colour is set explicitly in retranslate()
    // and would otherwise keep its old value.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PaneTerminalLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the panel, so without this line it would not follow the layer's size.
    m_startPanel->setGeometry(rect());
}

void PaneTerminalLayer::retranslate()
{
    m_creationExample->setTextColor(AppColors::color(AppColors::AppSecondary, this));
    const L10n l10n = L10nEnvironment::of(this);
    // Both creation texts depend on this; a kind other than Skill gets the agent wording.
    const bool skill = m_content.creationKind == CreationType::Skill;
    m_creationText->setText(skill ? l10n.text(QStringLiteral("Describe the skill you want to create"),
                                              QStringLiteral("作成したいスキルを説明してください"))
                                  : l10n.text(QStringLiteral("Describe the agent you want to create"),
                                              QStringLiteral("作成したいエージェントを説明してください")));
    m_creationExample->setText(
        skill ? l10n.text(QStringLiteral("e.g. \"I want a skill that helps with PDF manipulation\""),
                          QStringLiteral("例：「PDF操作に役立つスキルが欲しい」"))
              : l10n.text(QStringLiteral("e.g. \"I want an agent for code review\""),
                          QStringLiteral("例：「コードレビュー用のエージェントが欲しい」")));
    m_cancelCreationButton->setText(DialogButtons::cancelText(l10n));
    m_resumeText->setText(l10n.text(QStringLiteral("Session stopped"), QStringLiteral("セッション停止")));
    m_resumeButton->setText(l10n.text(QStringLiteral("Resume"), QStringLiteral("再開")));
    m_startButton->setText(l10n.text(QStringLiteral("Start Agent"), QStringLiteral("エージェントを開始")));
    m_attachButton->setToolTip(l10n.text(QStringLiteral("Attach File"), QStringLiteral("ファイルを添付")));
}
