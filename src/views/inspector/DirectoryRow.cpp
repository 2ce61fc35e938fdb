/*
 * Shows an agent's folder with a badge for its origin, and reports requests to change it without
 * changing anything itself. A click on choose runs the folder picker and emits folderChosen, and a
 * click on clear emits clearRequested. The row shows a new folder only after its owner passes the
 * updated agent to setAgent. Language and palette changes go through the same refresh.
 */
#include "DirectoryRow.h"

#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/SystemColors.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 10;

// Runs the dialog modally and returns the chosen folder, or nullopt on cancel. The message becomes
// the dialog's title.
std::optional<QString> runFolderDialog(QWidget* parent, const QString& message)
{
    QFileDialog dialog(parent, message);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

}  // namespace

// The real dialog is only the default picker; setFolderPicker can replace it, so choose can run
// without opening a window.
DirectoryRow::DirectoryRow(QWidget* parent)
    : QWidget(parent),
      m_path(new ElidedLabel(this)),
      m_badge(new QLabel(this)),
      m_choose(new QToolButton(this)),
      m_clear(new QToolButton(this)),
      m_pickFolder(&runFolderDialog)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_path->setFont(UiFont::system(11));
    // Eliding in the middle keeps both the start of the path and the final folder name readable.
    m_path->setElideMode(Qt::ElideMiddle);
    m_badge->setFont(UiFont::system(9));
    texts->addWidget(m_path);
    texts->addWidget(m_badge);
    row->addLayout(texts, 1);
    m_choose->setIconSize(QSize(kIconSize, kIconSize));
    m_clear->setIconSize(QSize(kIconSize, kIconSize));
    m_clear->setAutoRaise(true);
    PointingHandCursor::apply(m_choose);
    PointingHandCursor::apply(m_clear);
    row->addWidget(m_choose);
    row->addWidget(m_clear);
    connect(m_choose, &QToolButton::clicked, this, &DirectoryRow::choose);
    connect(m_clear, &QToolButton::clicked, this, &DirectoryRow::clearRequested);
    refresh();
}

// Keeps its own copy of the agent, so later refreshes do not depend on the caller's object.
void DirectoryRow::setAgent(const std::optional<Agent>& agent)
{
    m_agent = agent;
    refresh();
}

QString DirectoryRow::shownPath() const
{
    return m_path->text();
}

QString DirectoryRow::badgeText() const
{
    // Tests isHidden because isVisible is also false while a parent is hidden or not yet shown.
    // The check is needed because refresh sets a text even on a hidden badge.
    return m_badge->isHidden() ? QString() : m_badge->text();
}

void DirectoryRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
}

void DirectoryRow::choose()
{
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<QString> folder =
        m_pickFolder(window(), l10n.text(QStringLiteral("Select working directory for this agent"),
                                         QStringLiteral("エージェントの作業ディレクトリを選択")));
    // A cancelled dialog and an empty path both end here without a signal, so the present folder
    // stays.
    if (folder && !folder->isEmpty())
        emit folderChosen(*folder);
}

// Derives all that is shown from m_agent. Without an agent, or with an empty effective directory,
// the path reads "Project Root".
void DirectoryRow::refresh()
{
    const L10n l10n = L10nEnvironment::of(this);
    const QString folder = m_agent ? m_agent->effectiveDirectory() : QString();
    m_path->setText(folder.isEmpty() ? l10n.text(QStringLiteral("Project Root"), QStringLiteral("プロジェクトルート"))
                                     : folder);
    m_path->setTextColor(AppColors::color(AppColors::AppSecondary, this));
    const bool overridden = m_agent && !m_agent->localDirectory.isEmpty();
    // A local override wins over the definition file. With localDirectory "/a" and
    // currentDirectory "/b" the badge says "Local override"; with only "/b" it says "From .md
    // file"; with neither it is hidden.
    const bool fromFile = m_agent && !overridden && !m_agent->currentDirectory.isEmpty();
    m_badge->setVisible(overridden || fromFile);
    m_badge->setText(overridden ? l10n.text(QStringLiteral("Local override"), QStringLiteral("ローカル上書き"))
                                : l10n.text(QStringLiteral("From .md file"), QStringLiteral(".mdファイルから")));
    QPalette badgePalette = m_badge->palette();
    badgePalette.setColor(QPalette::WindowText, overridden ? SystemColors::color(SystemColors::Orange)
                                                           : AppColors::color(AppColors::AppTertiary, this));
    m_badge->setPalette(badgePalette);
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    m_choose->setIcon(SymbolIcon::get(QStringLiteral("folder")));
    m_clear->setIcon(SymbolIcon::tinted(QStringLiteral("xmark.circle.fill"), secondary, kIconSize, devicePixelRatioF()));
    m_clear->setToolTip(l10n.text(QStringLiteral("Clear local override"), QStringLiteral("ローカル上書きをクリア")));
    // Only an override can be cleared, so a folder from the definition file gets no clear button.
    m_clear->setVisible(overridden);
}
