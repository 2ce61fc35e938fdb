#include "GitActionsView.h"

#include "CommitPopover.h"
#include "GitColors.h"
#include "GitErrorPopover.h"
#include "GitState.h"
#include "language/L10nEnvironment.h"
#include "controls/SymbolGlyph.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace {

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

void paint(QToolButton* button, const QColor& colour)
{
    QPalette own = button->palette();
    own.setColor(QPalette::ButtonText, colour);
    button->setPalette(own);
}

}  // namespace

GitActionsView::GitActionsView(GitState& git, QWidget* parent) : QWidget(parent), m_git(git)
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
    m_commitPopover = new CommitPopover(git, this);
    m_errorPopover = new GitErrorPopover(git, this);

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
    m_isPulling = true;
    refresh();
    QPointer<GitActionsView> self(this);
    GitState* git = &m_git;
    m_git.pull([self, git](const std::optional<QString>& error) {
        if (error)
            git->setLastError(error);
        if (self) {
            self->m_isPulling = false;
            self->refresh();
        }
    });
}

void GitActionsView::performPush()
{
    m_isPushing = true;
    refresh();
    QPointer<GitActionsView> self(this);
    GitState* git = &m_git;
    m_git.push([self, git](const std::optional<QString>& error) {
        if (error)
            git->setLastError(error);
        if (self) {
            self->m_isPushing = false;
            self->refresh();
        }
    });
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
        const bool hasCount = status && count >= 1;
        button->setText(SymbolGlyph::text(arrow) + (hasCount ? QLatin1Char(' ') + QString::number(count) : QString())
                        + QLatin1Char(' ') + label);
        button->setEnabled(!running && !m_git.isOperationInProgress());
        paint(button, running ? tertiary : hasCount ? primary : secondary);
    };
    transfer(m_pullButton, m_isPulling, QStringLiteral("arrow.down"), status ? status->behind : 0,
             l10n.text(QStringLiteral("Pull"), QStringLiteral("プル")));
    transfer(m_pushButton, m_isPushing, QStringLiteral("arrow.up"), status ? status->ahead : 0,
             l10n.text(QStringLiteral("Push"), QStringLiteral("プッシュ")));

    m_errorButton->setText(SymbolGlyph::text(QStringLiteral("exclamationmark.triangle.fill")));
    paint(m_errorButton, GitColors::red(colours));
    m_errorButton->setVisible(m_git.lastError().has_value());
    if (!m_git.lastError())
        m_errorPopover->hide();
}

void GitActionsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
}
