/*
 * Builds the commit popover and runs its two requests, one for a proposed message and one for the
 * commit, both answered through callbacks. The file list is redrawn from the git state whenever
 * that announces new files, and each edit of the message refits the field and the buttons. The
 * popover hides before the commit's outcome is known, so a failed message is kept aside and put
 * back at the next opening. Callbacks hold a guarded pointer to the popover, which may be gone
 * when they run.
 */
#include "CommitPopover.h"

#include "ChangedFilesModel.h"
#include "GitState.h"
#include "GitText.h"
#include "language/L10nEnvironment.h"
#include "controls/SymbolGlyph.h"
#include "theme/AppColors.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 320;
constexpr int kListHeight = 150;
constexpr int kMinimumLines = 3;
constexpr int kMaximumLines = 6;

}  // namespace

CommitPopover::CommitPopover(GitState& git, QWidget* parent) : GitPopup(parent), m_git(git)
{
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 8, 10, 8);
    m_title = new QLabel(this);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_count = new QLabel(this);
    QFont countFont = m_count->font();
    countFont.setPixelSize(10);
    m_count->setFont(countFont);
    header->addWidget(m_title);
    header->addStretch();
    header->addWidget(m_count);
    layout->addLayout(header);
    layout->addWidget(GitPopup::divider(this));

    m_model = new ChangedFilesModel(this);
    m_files = new QListView(this);
    m_files->setModel(m_model);
    m_files->setItemDelegate(new ChangedFileDelegate(m_files));
    m_files->setUniformItemSizes(true);
    m_files->setFrameShape(QFrame::NoFrame);
    m_files->setSelectionMode(QAbstractItemView::NoSelection);
    m_files->setFocusPolicy(Qt::NoFocus);
    m_files->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_files);
    layout->addWidget(GitPopup::divider(this));

    auto* messageArea = new QVBoxLayout;
    messageArea->setContentsMargins(10, 10, 10, 10);
    messageArea->setSpacing(6);
    m_message = new QPlainTextEdit(this);
    QFont messageFont = m_message->font();
    messageFont.setPixelSize(12);
    m_message->setFont(messageFont);
    m_message->setTabChangesFocus(true);
    messageArea->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    m_generate = new QToolButton(this);
    m_generate->setAutoRaise(true);
    m_generate->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_commit = new QPushButton(this);
    m_commit->setDefault(true);
    buttons->addWidget(m_generate);
    buttons->addStretch();
    buttons->addWidget(m_commit);
    messageArea->addLayout(buttons);
    layout->addLayout(messageArea);

    // The shortcut works wherever the focus is inside the popover. It does not pass through the
    // Commit button, so a disabled button does not stop it; performCommit checks the message
    // itself.
    auto* commitKeys = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Return")), this);
    commitKeys->setContext(Qt::WidgetWithChildrenShortcut);
    connect(commitKeys, &QShortcut::activated, this, &CommitPopover::performCommit);
    connect(m_commit, &QPushButton::clicked, this, &CommitPopover::performCommit);
    connect(m_generate, &QToolButton::clicked, this, &CommitPopover::generateMessage);
    // Setting the text from code raises this signal too, so a restored or generated message also
    // resizes the field and enables Commit.
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        fitMessageField();
        updateButtons();
    });
    connect(&m_git, &GitState::changedFilesChanged, this, &CommitPopover::showFiles);
    retranslate();
    showFiles();
    fitMessageField();
}

void CommitPopover::open(QWidget* anchor)
{
    m_git.refreshStatus();
    m_git.refreshChangedFiles();
    // A message whose commit failed is offered again, so that it need not be written twice.
    m_message->setPlainText(m_failedMessage);
    // The kept message is offered once: if the popover is then closed without a commit, the next
    // opening starts empty.
    m_failedMessage.clear();
    // Fills the list with the files known at this point, so that it has its height before the
    // popover appears. A later changedFilesChanged replaces them and resizes the open popover.
    showFiles();
    showBelow(anchor);
    m_message->setFocus();
}

void CommitPopover::showFiles()
{
    const QList<GitChangedFile>& files = m_git.changedFiles();
    m_model->setFiles(files);
    const L10n l10n = L10nEnvironment::of(this);
    m_count->setText(QString::number(files.size()) + QLatin1Char(' ')
                     + l10n.text(QStringLiteral("files changed"), QStringLiteral("ファイル変更")));
    // An empty list has a row hint of -1, taken here as 0, so the list shrinks to nothing. With
    // rows 20 pixels high, 5 files take 100 pixels, while 10 are held to 150 and scroll.
    const int rowHeight = m_files->sizeHintForRow(0) > 0 ? m_files->sizeHintForRow(0) : 0;
    m_files->setFixedHeight(qMin(kListHeight, rowHeight * int(files.size())));
    if (isVisible())
        adjustSize();
}

void CommitPopover::fitMessageField()
{
    // The layout of a plain text edit gives its height in lines, not pixels, and counts wrapped
    // ones. One line is therefore raised to 3, 5 stay 5, and 9 are held to 6.
    const int lines = qBound(kMinimumLines, int(m_message->document()->documentLayout()->documentSize().height()), kMaximumLines);
    const QFontMetrics metrics(m_message->font());
    const int frame = 2 * (m_message->frameWidth() + int(m_message->document()->documentMargin()));
    m_message->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

void CommitPopover::updateButtons()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_commit->setEnabled(!GitText::trimBlanks(m_message->toPlainText()).isEmpty());
    m_generate->setEnabled(!m_isGenerating);
    m_generate->setText(SymbolGlyph::text(m_isGenerating ? QStringLiteral("circle.dotted") : QStringLiteral("sparkles"))
                        + QLatin1Char(' ') + l10n.text(QStringLiteral("Generate"), QStringLiteral("AI生成")));
}

void CommitPopover::generateMessage()
{
    if (m_isGenerating)
        return;
    m_isGenerating = true;
    updateButtons();
    QPointer<CommitPopover> self(this);
    GitState* git = &m_git;
    // The git state is captured apart from the popover, so a failure is still recorded when the
    // popover has been destroyed.
    m_git.generateCommitMessage([self, git](const Result<QString>& message) {
        if (!message.ok())
            git->setLastError(message.reason());
        if (!self)
            return;
        if (message.ok())
            self->m_message->setPlainText(message.value());
        // Cleared after a failure as well, or Generate would stay disabled. A new message has
        // already run updateButtons while the flag was still set, so it has to run once more.
        self->m_isGenerating = false;
        self->updateButtons();
    });
}

void CommitPopover::performCommit()
{
    const QString message = GitText::trimBlanks(m_message->toPlainText());
    if (message.isEmpty())
        return;
    // Taken before trimming, so that a failed commit gives back exactly what was typed, blanks
    // included.
    const QString typed = m_message->toPlainText();
    hide();
    QPointer<CommitPopover> self(this);
    GitState* git = &m_git;
    m_git.commitAll(message, [self, git, typed](const Result<void>& outcome) {
        if (outcome.ok())
            return;
        git->setLastError(outcome.reason());
        if (self)
            self->m_failedMessage = typed;
    });
}

void CommitPopover::changeEvent(QEvent* event)
{
    GitPopup::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CommitPopover::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_title->setText(l10n.text(QStringLiteral("Commit Changes"), QStringLiteral("変更をコミット")));
    m_message->setPlaceholderText(l10n.text(QStringLiteral("Commit message..."), QStringLiteral("コミットメッセージ...")));
    m_commit->setText(l10n.text(QStringLiteral("Commit"), QStringLiteral("コミット")));
    // The file count and the Generate button carry translated text set in these two methods, so a
    // change of language has to run both.
    showFiles();
    updateButtons();
}
