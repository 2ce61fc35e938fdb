/*
 * Shows the last error held by GitState and lets the user copy or clear it. A change of that
 * error, of the language or of the palette leads to refresh, which rewrites the texts and colours
 * from the current state. The popover keeps no copy of the error, so both buttons go to GitState
 * when they are pressed.
 */
#include "GitErrorPopover.h"

#include "GitColors.h"
#include "GitState.h"
#include "language/L10nEnvironment.h"
#include "controls/SymbolGlyph.h"
#include "theme/AppColors.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

GitErrorPopover::GitErrorPopover(GitState& git, QWidget* parent) : GitPopup(parent), m_git(git)
{
    // With the width fixed, a long message wraps and the popover grows in height only.
    setFixedWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    m_icon = new QLabel(SymbolGlyph::text(QStringLiteral("exclamationmark.triangle.fill")), this);
    m_title = new QLabel(this);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    titleRow->addWidget(m_icon);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    layout->addLayout(titleRow);
    m_error = new QLabel(this);
    // Git's output can hold angle brackets, which the label's default format could take for rich
    // text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setMargin(8);
    // Without this the label would not paint the background colour that refresh gives it.
    m_error->setAutoFillBackground(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    m_error->setFont(mono);
    layout->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    m_copy = new QToolButton(this);
    m_copy->setAutoRaise(true);
    m_dismiss = new QPushButton(this);
    buttons->addWidget(m_copy);
    buttons->addStretch();
    buttons->addWidget(m_dismiss);
    layout->addLayout(buttons);

    // The text is made at the click, so it is in the language shown; with no error left the
    // clipboard keeps what it had.
    connect(m_copy, &QToolButton::clicked, this, [this] {
        if (m_git.lastError())
            QApplication::clipboard()->setText(L10nEnvironment::of(this).failure(*m_git.lastError()));
    });
    connect(m_dismiss, &QPushButton::clicked, this, [this] {
        m_git.setLastError(std::nullopt);
        hide();
    });
    connect(&m_git, &GitState::lastErrorChanged, this, &GitErrorPopover::refresh);
    refresh();
}

// Also runs with no error: the message label is then emptied and hidden. It sets palettes on the
// child labels only, so the PaletteChange that leads here is not raised again on the popover.
void GitErrorPopover::refresh()
{
    const L10n l10n = L10nEnvironment::of(this);
    QPalette iconPalette = palette();
    iconPalette.setColor(QPalette::WindowText, GitColors::red(palette()));
    m_icon->setPalette(iconPalette);
    m_title->setText(l10n.text(QStringLiteral("Git Operation Failed"), QStringLiteral("Git操作に失敗")));
    m_error->setVisible(m_git.lastError().has_value());
    m_error->setText(m_git.lastError() ? l10n.failure(*m_git.lastError()) : QString());
    QPalette errorPalette = palette();
    errorPalette.setColor(QPalette::WindowText, AppColors::color(AppColors::AppSecondary, palette()));
    // A label fills itself with the Window role, so the Base colour has to be stored under that
    // role.
    errorPalette.setColor(QPalette::Window, palette().color(QPalette::Base));
    m_error->setPalette(errorPalette);
    m_copy->setText(SymbolGlyph::text(QStringLiteral("doc.on.doc")) + QLatin1Char(' ')
                    + l10n.text(QStringLiteral("Copy"), QStringLiteral("コピー")));
    m_dismiss->setText(l10n.text(QStringLiteral("Dismiss"), QStringLiteral("閉じる")));
    // An open popover is fitted to its new text here; a hidden one gets its size in showBelow.
    if (isVisible())
        adjustSize();
}

void GitErrorPopover::changeEvent(QEvent* event)
{
    GitPopup::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
}
