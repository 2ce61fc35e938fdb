/*
 * Keeps a row of git buttons and a short note in step with the git state. One method, refresh,
 * derives every text, colour and enabled state afresh, and it runs on each change of the git
 * state, of the language or of the palette. A pull or push sets its own flag, refreshes, and
 * reports back through transferEnded, which clears the flag and shows either the result for a few
 * seconds or the error popover. The git state's last error must be set before that step, because
 * refresh reads it to show the error button.
 */
#include "GitActionsView.h"

#include "CommitPopover.h"
#include "GitColors.h"
#include "GitErrorPopover.h"
#include "GitState.h"
#include "language/L10nEnvironment.h"
#include "controls/SymbolGlyph.h"
#include "RuntimeClock.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {

// How long the note says what a pull or push moved.
constexpr std::chrono::seconds kTransferNoteTime {5};

QToolButton* plainButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont font = button->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    button->setFont(font);
    return button;
}

// Changes the text colour in the button's own palette and leaves its other colours alone. The
// colour is then fixed for that button, which is why refresh sets it again after a palette change.
void paint(QToolButton* button, const QColor& colour)
{
    QPalette own = button->palette();
    own.setColor(QPalette::ButtonText, colour);
    button->setPalette(own);
}

}  // namespace

GitActionsView::GitActionsView(GitState& git, RuntimeClock& clock, QWidget* parent)
    : QWidget(parent), m_git(git), m_clock(clock)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_commitButton = plainButton(this);
    m_pullButton = plainButton(this);
    m_pushButton = plainButton(this);
    m_errorButton = plainButton(this);
    for (QToolButton* button : {m_commitButton, m_pullButton, m_pushButton, m_errorButton})
        layout->addWidget(button);
    m_transferNote = new QLabel(this);
    m_transferNote->setTextFormat(Qt::PlainText);
    QFont noteFont = m_transferNote->font();
    noteFont.setPixelSize(11);
    m_transferNote->setFont(noteFont);
    m_transferNote->hide();
    layout->addWidget(m_transferNote);
    m_commitPopover = new CommitPopover(git, this);
    m_errorPopover = new GitErrorPopover(git, this);

    // The commit popover is placed under the whole view, whereas the error popover hangs from its
    // own button.
    connect(m_commitButton, &QToolButton::clicked, this, [this] { m_commitPopover->open(this); });
    connect(m_pullButton, &QToolButton::clicked, this, &GitActionsView::performPull);
    connect(m_pushButton, &QToolButton::clicked, this, &GitActionsView::performPush);
    connect(m_errorButton, &QToolButton::clicked, this, [this] { m_errorPopover->showBelow(m_errorButton); });
    for (auto changed : {&GitState::statusChanged, &GitState::isOperationInProgressChanged, &GitState::lastErrorChanged})
        connect(&m_git, changed, this, &GitActionsView::refresh);
    refresh();
}

void GitActionsView::performPull()
{
    // Set before refresh, which reads the flag to disable the button, swap its arrow for the
    // progress mark and show the running note.
    m_isPulling = true;
    refresh();
    QPointer<GitActionsView> self(this);
    GitState* git = &m_git;
    m_git.pull([self, git](const Result<void>& outcome) {
        if (!outcome.ok())
            git->setLastError(outcome.reason());
        // The flag belongs to the view, so its address is taken only once the view is known to
        // exist.
        if (self)
            self->transferEnded(&self->m_isPulling, outcome.ok());
    });
}

void GitActionsView::performPush()
{
    m_isPushing = true;
    refresh();
    QPointer<GitActionsView> self(this);
    GitState* git = &m_git;
    m_git.push([self, git](const Result<void>& outcome) {
        if (!outcome.ok())
            git->setLastError(outcome.reason());
        if (self)
            self->transferEnded(&self->m_isPushing, outcome.ok());
    });
}

// The pointer names the flag of the transfer that ended, so pull and push share these steps while
// the other's flag stays as it is.
void GitActionsView::transferEnded(bool* running, bool succeeded)
{
    *running = false;
    refresh();
    if (!succeeded) {
        m_transferNote->hide();
        // The refresh above has already made the error button visible, so the popover has
        // something to hang from.
        m_errorPopover->showBelow(m_errorButton);
        return;
    }
    // Each success gets a new number, and a timer hides the note only if its number is still the
    // latest. If a pull ends at 0 s and a push at 3 s, the first timer fires at 5 s, finds 2
    // instead of 1 and does nothing; the second hides the note at 8 s.
    const int generation = ++m_noteGeneration;
    showTransferNote();
    QPointer<GitActionsView> self(this);
    m_clock.runAfter(kTransferNoteTime, this, [self, generation] {
        // A note about a transfer still running must not vanish, so the timer leaves it; the end
        // of that transfer then hides or replaces it.
        if (self && self->m_noteGeneration == generation && !self->m_isPulling && !self->m_isPushing)
            self->m_transferNote->hide();
    });
}

void GitActionsView::showTransferNote()
{
    const L10n l10n = L10nEnvironment::of(this);
    QString note;
    // Running transfers come before the last result, and a pull before a push. With nothing
    // running and no transfer recorded, the note stays empty and is hidden below.
    if (m_isPulling) {
        note = l10n.text(QStringLiteral("Pulling…"), QStringLiteral("プル中…"));
    } else if (m_isPushing) {
        note = l10n.text(QStringLiteral("Pushing…"), QStringLiteral("プッシュ中…"));
    } else if (const std::optional<GitState::Transfer>& moved = m_git.lastTransfer()) {
        const QString count = QString::number(moved->commits);
        if (moved->commits == 0)
            note = l10n.text(QStringLiteral("Already up to date"), QStringLiteral("すでに最新です"));
        else if (moved->kind == GitState::Transfer::Kind::Pushed)
            note = l10n.text(moved->commits == 1 ? QStringLiteral("Pushed 1 commit") : QStringLiteral("Pushed %1 commits").arg(count),
                             QStringLiteral("%1 件のコミットをプッシュしました").arg(count));
        else
            note = l10n.text(moved->commits == 1 ? QStringLiteral("Pulled 1 commit") : QStringLiteral("Pulled %1 commits").arg(count),
                             QStringLiteral("%1 件のコミットをプルしました").arg(count));
    }
    m_transferNote->setText(note);
    m_transferNote->setVisible(!note.isEmpty());
}

void GitActionsView::refresh()
{
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<GitStatus>& status = m_git.status();
    const QPalette& colours = palette();
    const QColor primary = colours.color(QPalette::WindowText);
    const QColor secondary = AppColors::color(AppColors::AppSecondary, colours);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, colours);

    const bool dirty = status && status->hasUncommittedChanges;
    m_commitButton->setText(l10n.text(QStringLiteral("Commit"), QStringLiteral("コミット")));
    m_commitButton->setEnabled(dirty);
    paint(m_commitButton, dirty ? GitColors::orange(colours) : secondary);

    const auto transfer = [&](QToolButton* button, bool running, const QString& arrow, qint64 count, const QString& label) {
        // Without a status, or with a count of 0, only the number is left out. With 3 commits
        // behind, Pull shows its arrow, 3 and the label in the primary colour; with none it is
        // secondary but can still be clicked.
        const bool hasCount = status && count >= 1;
        button->setText(SymbolGlyph::text(arrow) + (hasCount ? QLatin1Char(' ') + QString::number(count) : QString())
                        + QLatin1Char(' ') + label);
        // Any git operation in progress blocks both buttons, not only the transfer this view
        // started.
        button->setEnabled(!running && !m_git.isOperationInProgress());
        paint(button, running ? tertiary : hasCount ? primary : secondary);
    };
    // A running pull or push shows the progress mark in place of its arrow.
    transfer(m_pullButton, m_isPulling, m_isPulling ? QStringLiteral("circle.dotted") : QStringLiteral("arrow.down"),
             status ? status->behind : 0, l10n.text(QStringLiteral("Pull"), QStringLiteral("プル")));
    transfer(m_pushButton, m_isPushing, m_isPushing ? QStringLiteral("circle.dotted") : QStringLiteral("arrow.up"),
             status ? status->ahead : 0, l10n.text(QStringLiteral("Push"), QStringLiteral("プッシュ")));
    QPalette notePalette = m_transferNote->palette();
    notePalette.setColor(QPalette::WindowText, secondary);
    m_transferNote->setPalette(notePalette);
    // Also rewrites a finished result that is still showing, so that it follows a change of
    // language. isVisibleTo looks at the note's own state, so this holds even while the window is
    // not on screen.
    if (m_isPulling || m_isPushing || m_transferNote->isVisibleTo(this))
        showTransferNote();

    m_errorButton->setText(SymbolGlyph::text(QStringLiteral("exclamationmark.triangle.fill")));
    paint(m_errorButton, GitColors::red(colours));
    m_errorButton->setVisible(m_git.lastError().has_value());
    // Once the error is cleared its button is hidden, so an open popover must go with it.
    if (!m_git.lastError())
        m_errorPopover->hide();
}

void GitActionsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // refresh sets palettes on child widgets only, so it does not send this view another
    // PaletteChange and start a loop.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
}
