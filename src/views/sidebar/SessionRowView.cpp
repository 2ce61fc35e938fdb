/*
 * Displays an open session from a `SessionRowModel` and passes clicks, double clicks and menu
 * requests on to the sidebar's state. The constructor builds the widgets once, `setModel` stores a
 * model and `render` copies it into them, so the row shows nothing useful before the first model.
 * Language and palette changes run `render` again with the stored model. Renaming follows a
 * separate path: the sidebar signals which session is being renamed, and each row checks that
 * against its own.
 */
#include "SessionRowView.h"

#include "AgentColorBar.h"
#include "controls/ElidedLabel.h"
#include "FolderTag.h"
#include "InlineRenameField.h"
#include "language/L10nEnvironment.h"
#include "language/LocaleTime.h"
#include "controls/PointingHandCursor.h"
#include "window/CommandKeys.h"
#include "SessionContextMenu.h"
#include "controls/SessionStatusIcon.h"
#include "SessionRowInput.h"
#include "SidebarState.h"
#include "controls/SymbolIcon.h"
#include "window/TabShortcutKeys.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/SystemColors.h"
#include "theme/RoundedFill.h"
#include "Navigation.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kStatusIconSize = 12;
constexpr qreal kCornerRadius = 6;
// Faint enough for the row's text to stay readable over the highlight.
constexpr qreal kSelectedOpacity = 0.15;

class UnreadDot : public QWidget {
public:
    explicit UnreadDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Draws the dot over the full 6 by 6 area, without an outline. The colour is looked up at
        // each paint, so nothing has to be stored for it.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SystemColors::color(SystemColors::Blue));
        painter.drawEllipse(rect());
    }
};

}  // namespace

SessionRowView::SessionRowView(Navigation& navigation, SessionProcesses& processes, SessionTabsState& tabs,
                               SessionLauncher& launcher, SessionActions& actions, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent),
      m_navigation(navigation),
      m_processes(processes),
      m_tabs(tabs),
      m_launcher(launcher),
      m_actions(actions),
      m_sidebar(sidebar)
{
    // Taking the keyboard on a click ends an inline rename elsewhere, as leaving its field does.
    setFocusPolicy(Qt::ClickFocus);
    // The whole row acts as a button, so the pointing hand covers all of it.
    PointingHandCursor::apply(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);

    m_statusIcon = new SessionStatusIcon(kStatusIconSize, this);
    row->addWidget(m_statusIcon, 0, Qt::AlignVCenter);
    m_colorBar = new AgentColorBar(this);
    row->addWidget(m_colorBar);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    row->addLayout(column, 1);

    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(4);
    // The icon and the name share a widget of their own so that a rename field can be put into its
    // layout. The layout has to stay a QHBoxLayout, which `followRename` casts it to.
    m_nameGroup = new QWidget(this);
    auto* nameGroupLayout = new QHBoxLayout(m_nameGroup);
    nameGroupLayout->setContentsMargins(0, 0, 0, 0);
    nameGroupLayout->setSpacing(3);
    m_scheduledIcon = new QLabel(m_nameGroup);
    // The icon must stay the first item: `updateRenameField` inserts the field at index 1,
    // straight after it.
    nameGroupLayout->addWidget(m_scheduledIcon);
    m_nameLabel = new ElidedLabel(m_nameGroup);
    m_nameLabel->setFont(UiFont::system(12, QFont::Medium));
    nameGroupLayout->addWidget(m_nameLabel, 1);
    // The group takes the spare width of the line, so a long name is shortened only once the dot
    // and the folder have their space.
    firstLine->addWidget(m_nameGroup, 1);
    m_unreadDot = new UnreadDot(this);
    firstLine->addWidget(m_unreadDot, 0, Qt::AlignVCenter);
    firstLine->addStretch(0);
    m_folderLabel = new FolderTag(this);
    firstLine->addWidget(m_folderLabel, 0, Qt::AlignVCenter);
    column->addLayout(firstLine);

    auto* statusLine = new QHBoxLayout;
    statusLine->setSpacing(4);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setFont(UiFont::system(9));
    statusLine->addWidget(m_statusLabel);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setFont(UiFont::system(9));
    statusLine->addWidget(m_timeLabel);
    // Pushes the shortcut to the right edge, away from the status and time.
    statusLine->addStretch(1);
    m_shortcutLabel = new QLabel(this);
    m_shortcutLabel->setFont(UiFont::system(9, QFont::Medium));
    statusLine->addWidget(m_shortcutLabel);
    column->addLayout(statusLine);

    m_promptLabel = new ElidedLabel(this);
    m_promptLabel->setFont(UiFont::system(10));
    m_promptLabel->setMaximumLines(2);
    column->addWidget(m_promptLabel);

    // Each row hears of every rename, also those of other sessions, and that is how a row learns
    // that its own has ended. The connection goes away with the row.
    connect(&m_sidebar, &SidebarState::renamingSessionIdChanged, this, &SessionRowView::updateRenameField);
}

void SessionRowView::setModel(const SessionRowModel& model)
{
    m_model = model;
    // Renders even when the model equals the old one; no comparison is made here.
    render();
}

void SessionRowView::render()
{
    // Read afresh on each call, so a language change needs no more than another `render`.
    const L10n l10n = L10nEnvironment::of(this);
    m_statusIcon->setStatus(m_model.status);
    // The cast holds because the constructor puts an AgentColorBar into this member.
    static_cast<AgentColorBar*>(m_colorBar)->setColor(SystemColors::agent(m_model.agentColor));
    // The accents are deepened where they would not stand out from the sidebar's surface.
    const QColor surface = AppColors::themedSurface(palette());
    // The tint is fixed in the pixmap, so it is made again here for the current palette and pixel
    // ratio, even while the icon is hidden.
    m_scheduledIcon->setPixmap(SymbolIcon::tinted(
        QStringLiteral("clock.fill"),
        ColorContrast::readable(SystemColors::color(SystemColors::Orange), surface, ColorContrast::kIcon), 8,
        devicePixelRatioF()));
    m_scheduledIcon->setVisible(m_model.session.isScheduledSession);
    m_nameLabel->setText(m_model.displayName);
    m_unreadDot->setVisible(m_model.showsUnreadDot);

    const QString folder = m_model.folderLabel();
    m_folderLabel->setText(folder);
    // Hidden when empty, so that an unused tag takes no room from the name.
    m_folderLabel->setVisible(!folder.isEmpty());
    TextColor::apply(m_folderLabel, AppColors::color(AppColors::AppSecondary, this));

    m_promptLabel->setText(m_model.lastPrompt.value_or(QString()));
    m_promptLabel->setTextColor(AppColors::color(AppColors::AppSecondary, this));
    // Goes by whether there is a prompt, not by its text; without one the row becomes shorter.
    m_promptLabel->setVisible(m_model.lastPrompt.has_value());

    m_statusLabel->setText(m_model.statusLineText(l10n));
    // A session being created has its own wording in `statusLineText`, and so its own colour here,
    // deepened to the contrast for text rather than for icons. Other sessions take the colour of
    // their status.
    TextColor::apply(m_statusLabel,
                     m_model.session.isCreationSession
                         ? ColorContrast::readable(SystemColors::color(SystemColors::Purple), surface,
                                                   ColorContrast::kText)
                         : AppColors::color(SessionStatusIcon::colorName(m_model.status), this));
    // Only the time of day is shown, so activity on an earlier day looks the same as today's.
    m_timeLabel->setText(LocaleTime::hourMinute(m_model.activityTime.time(), L10nEnvironment::locale(this)));
    TextColor::apply(m_timeLabel, AppColors::color(AppColors::AppTertiary, this));
    // A session without a shortcut position has no number; its label is emptied and hidden.
    m_shortcutLabel->setText(m_model.shortcutNumber ? TabShortcutKeys::text(*m_model.shortcutNumber) : QString());
    m_shortcutLabel->setVisible(m_model.shortcutNumber.has_value());
    TextColor::apply(m_shortcutLabel, AppColors::color(AppColors::AppTertiary, this));

    // The new model may be for another session, so whether this row is being renamed has to be
    // decided again.
    updateRenameField();
    // The highlight is painted by the row itself, and no child widget changes with the selection,
    // so a repaint is asked for explicitly.
    update();
}

void SessionRowView::updateRenameField()
{
    // The returned pointer replaces the old one, as the field may have just been created or
    // scheduled for deletion. Keeping the old pointer would leave it dangling. Index 1 is the
    // place after the scheduled icon, and the name label is hidden while the field is there.
    m_renameField =
        SessionRowInput::followRename(m_renameField, m_sidebar, m_model.session.id, m_nameGroup, 1, m_nameLabel);
}

void SessionRowView::paintEvent(QPaintEvent*)
{
    // An unselected row paints nothing and lets the surface behind it show.
    if (!m_model.isSelected)
        return;
    // Child widgets are painted after their parent, so the highlight lies beneath the icons and
    // texts.
    RoundedFill::paint(*this, RoundedFill::highlight(*this, kSelectedOpacity), kCornerRadius);
}

void SessionRowView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Selection happens on press, not on release. It comes last, after the base class is done with
    // the event.
    SessionRowInput::press(*event, m_navigation, m_model.session.id);
}

void SessionRowView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of the pair has already selected the session. The base class is left out
    // because its default handling calls `mousePressEvent`, which would select it again.
    SessionRowInput::doubleClick(*event, m_sidebar, m_model.session);
}

void SessionRowView::contextMenuEvent(QContextMenuEvent* event)
{
    // Shown without a nested event loop: the row may be rebuilt while the menu is open.
    auto* menu = new QMenu(this);
    // Nothing else keeps the menu, so it frees itself on closing instead of piling up under the
    // row with each request.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    SessionContextMenu::populate(*menu, m_model.session, m_processes, m_tabs, m_launcher, m_actions, m_sidebar,
                                 L10nEnvironment::of(this), CommandKeys::of(this));
    // Opens at the pointer's position on the screen and returns straight away.
    menu->popup(event->globalPos());
}

void SessionRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Texts and colours are worked out in `render` and stored in the labels and pixmaps, so they
    // would keep the old language or theme without this.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        render();
}
