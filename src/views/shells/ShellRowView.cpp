/*
 * Shows one open shell and turns mouse input into calls on the navigation, the sidebar state and
 * the session actions. setSession copies its arguments into members and calls render, which fills
 * the labels from those members alone, so a language or palette change can redraw the row without
 * its owner. The rename field follows the sidebar's state instead, and is updated both by render
 * and by the sidebar's signal. The constructor lays out blank widgets, so a row shows nothing
 * useful until setSession has run.
 */
#include "shells/ShellRowView.h"
#include "lists/SessionStatusText.h"

#include "controls/ElidedLabel.h"
#include "lists/FolderTag.h"
#include "lists/InlineRenameField.h"
#include "language/L10nEnvironment.h"
#include "language/LocaleTime.h"
#include "controls/PointingHandCursor.h"
#include "controls/SessionStatusIcon.h"
#include "sessions/SessionRowInput.h"
#include "lists/SidebarState.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "WorkspaceScope.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

ShellRowView::ShellRowView(WorkspaceScope& scope, Navigation& navigation, SessionActions& actions,
                           SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_navigation(navigation), m_actions(actions), m_sidebar(sidebar)
{
    // Taking the keyboard on a click ends an inline rename elsewhere, as leaving its field does.
    setFocusPolicy(Qt::ClickFocus);
    PointingHandCursor::apply(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    m_nameGroup = new QWidget(this);
    auto* nameLayout = new QHBoxLayout(m_nameGroup);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(3);
    m_nameLabel = new ElidedLabel(m_nameGroup);
    m_nameLabel->setFont(UiFont::system(12, QFont::Medium));
    nameLayout->addWidget(m_nameLabel, 1);
    column->addWidget(m_nameGroup);
    auto* statusLine = new QHBoxLayout;
    statusLine->setSpacing(4);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setFont(UiFont::system(9));
    statusLine->addWidget(m_statusLabel);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setFont(UiFont::system(9));
    statusLine->addWidget(m_timeLabel);
    statusLine->addStretch(1);
    column->addLayout(statusLine);
    row->addLayout(column, 1);

    m_folderTag = new FolderTag(this);
    row->addWidget(m_folderTag, 0, Qt::AlignVCenter);

    // The signal does not say which row it concerns, so each row answers it and updateRenameField
    // passes its own session id for the comparison.
    connect(&m_sidebar, &SidebarState::renamingSessionIdChanged, this, &ShellRowView::updateRenameField);
}

void ShellRowView::setSession(const AgentSession& session, bool isSelected, const AgentProcessStatus& status,
                              const QDateTime& activityTime)
{
    m_session = session;
    m_isSelected = isSelected;
    m_status = status;
    m_activityTime = activityTime;
    render();
}

QString ShellRowView::shownName() const
{
    return m_session.shownName();
}

QString ShellRowView::statusText() const
{
    return sessionStatusText(m_status, L10nEnvironment::of(this));
}

QString ShellRowView::folderText() const
{
    // The same emptiness test hides the tag in render, so a shell without a directory shows no tag
    // rather than a blank one.
    return m_session.workingDirectory.isEmpty() ? QString() : FolderTag::textFor(m_session.workingDirectory);
}

void ShellRowView::render()
{
    // The icon is a finished pixmap, with its green fitted to the surface colour and its size to
    // the pixel ratio of this moment. It does not follow a later palette change by itself, which
    // is why changeEvent renders again.
    const QColor surface = AppColors::themedSurface(palette());
    m_icon->setPixmap(SymbolIcon::tinted(
        QStringLiteral("terminal"),
        ColorContrast::readable(SystemColors::color(SystemColors::Green), surface, ColorContrast::kIcon), 12,
        devicePixelRatioF()));
    m_nameLabel->setText(shownName());
    m_statusLabel->setText(statusText());
    TextColor::apply(m_statusLabel, AppColors::color(SessionStatusIcon::colorName(m_status), this));
    // Just the time of day is passed on, so 14:05 yesterday and 14:05 today read the same.
    m_timeLabel->setText(LocaleTime::hourMinute(m_activityTime.time(), L10nEnvironment::locale(this)));
    TextColor::apply(m_timeLabel, AppColors::color(AppColors::AppTertiary, this));
    m_folderTag->setText(folderText());
    m_folderTag->setVisible(!m_session.workingDirectory.isEmpty());
    TextColor::apply(m_folderTag, AppColors::color(AppColors::AppSecondary, this));
    updateRenameField();
    // The selection is drawn by paintEvent and not by a label, so a changed m_isSelected needs
    // this explicit repaint.
    update();
}

void ShellRowView::updateRenameField()
{
    // The current field goes in and the one to keep comes out. The result must be stored, because
    // the next call and renameField() both rely on it.
    m_renameField =
        SessionRowInput::followRename(m_renameField, m_sidebar, m_session.id, m_nameGroup, 0, m_nameLabel);
}

void ShellRowView::paintEvent(QPaintEvent*)
{
    if (m_isSelected)
        RoundedFill::paint(*this, RoundedFill::highlight(*this, 0.15), 6);
}

void ShellRowView::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler ignores the event, so it runs first; run last, it would undo an
    // acceptance made by the row's handling.
    QWidget::mousePressEvent(event);
    SessionRowInput::press(*event, m_navigation, m_session.id);
}

void ShellRowView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a press and a release before the double click, so mousePressEvent has already run
    // for this session.
    SessionRowInput::doubleClick(*event, m_sidebar, m_session);
}

void ShellRowView::contextMenuEvent(QContextMenuEvent* event)
{
    const L10n l10n = L10nEnvironment::of(this);
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to outlive this method and delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions hold copies: the row may be gone when one is chosen.
    const AgentSession session = m_session;
    // Local references let the lambdas capture the objects themselves; naming m_sidebar inside one
    // would capture the row through `this`.
    SidebarState& sidebar = m_sidebar;
    WorkspaceScope& scope = m_scope;
    SessionActions& actions = m_actions;
    menu->addAction(l10n.text(QStringLiteral("Rename"), QStringLiteral("名前を変更")), &sidebar,
                    [&sidebar, session] { sidebar.beginSessionRename(session); });
    // The menu is built anew for each right click, so this entry follows the project selected at
    // that moment.
    if (scope.projectSelection().project()) {
        menu->addAction(l10n.text(QStringLiteral("Save as Preset..."), QStringLiteral("プリセットとして保存...")),
                        &sidebar, [&sidebar, session] {
                            PresetSheetConfig<ShellPreset> config;
                            config.saveFromSession = session;
                            sidebar.setShellPresetSheetConfig(config);
                        });
    }
    menu->addSeparator();
    const QUuid id = session.id;
    menu->addAction(l10n.text(QStringLiteral("Close"), QStringLiteral("閉じる")), &actions,
                    [&actions, id] { actions.closeTab(id); });
    menu->popup(event->globalPos());
}

void ShellRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // render must not set this widget's own palette: that could send another PaletteChange here
    // and start the cycle again. It colours the child labels instead.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        render();
}
