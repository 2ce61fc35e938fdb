/*
 * Builds a popup list of ways to start a session: quick start, the configuration sheet, saved
 * presets, agents and a new preset. The constructor creates the rows from the data of that moment
 * and sets the size, on which showBelow() then relies to place the popup. A clicked row first
 * closes the popover, which is deleted on close, and then calls the launcher or opens a sheet
 * through the sidebar state. The hide that close() causes emits closed() before the action goes
 * on.
 */
#include "sessions/NewSessionPopover.h"

#include "controls/DividerLine.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "sessions/NewSessionForm.h"
#include "sessions/NewSessionStart.h"
#include "controls/PointingHandCursor.h"
#include "PresetState.h"
#include "lists/SidebarState.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"
#include "theme/UiFont.h"
#include "Catalogues.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A row of the popover: highlighted under the pointer, one click runs its action.
class PopoverRow : public QWidget {
public:
    PopoverRow(std::function<void()> action, QWidget* parent) : QWidget(parent), m_action(std::move(action))
    {
        // WA_Hover makes Qt repaint the row when the pointer enters or leaves, which is what lets
        // paintEvent() go by underMouse() alone.
        setAttribute(Qt::WA_Hover);
        PointingHandCursor::apply(this);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->setSpacing(8);
    }
    QHBoxLayout* rowLayout() { return static_cast<QHBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!underMouse())
            return;
        // A faint wash of the palette's text colour, 8 per cent opaque, shows on light and dark
        // backgrounds alike.
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.08);
        RoundedFill::paint(*this, fill, 6);
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        // The action closes the popover, which may end this row.
        const std::function<void()> action = m_action;
        action();
    }

private:
    std::function<void()> m_action;
};

class ColorDot : public QWidget {
public:
    ColorDot(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

}  // namespace

NewSessionPopover::NewSessionPopover(PresetState& presets, Catalogues& catalogues, WorkspaceScope& scope,
                                     SessionLauncher& launcher, SidebarState& sidebar, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_scope(scope), m_launcher(launcher), m_sidebar(sidebar)
{
    // Closing ends this object, so the row actions below copy the references they need out of the
    // members before they call close().
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    const L10n l10n = L10nEnvironment::of(parent);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(6, 6, 6, 6);
    m_rows->setSpacing(1);
    scroll->setWidget(content);

    // Each row closes first; the sheet is raised a turn later, once the popover has gone.
    addActionRow(QStringLiteral("Quick Start"), QStringLiteral("terminal"), [this] {
        WorkspaceScope& scope = m_scope;
        SessionLauncher& launcher = m_launcher;
        close();
        quickStart(scope, launcher);
    });
    addActionRow(QStringLiteral("Configure & Start\u2026"), QStringLiteral("slider.horizontal.3"), [this] {
        // The timer fires when this popover may be gone, so its lambda holds a guarded pointer to
        // the sidebar state and not "this". As the timer's context, the sidebar state also cancels
        // the call if it is destroyed first.
        QPointer<SidebarState> sidebar(&m_sidebar);
        close();
        QTimer::singleShot(0, sidebar, [sidebar] {
            if (sidebar)
                sidebar->setShowingNewSession(true);
        });
    });
    if (!presets.sessionPresets().isEmpty()) {
        addSectionHeader(l10n.text(QStringLiteral("Presets"), QStringLiteral("プリセット")));
        for (const SessionPreset& preset : presets.sessionPresets()) {
            // The preset is captured by value, as the row outlives the loop. After close() it
            // lives on in the copy of the action that mouseReleaseEvent() made, even if the row
            // has gone.
            addActionRow(preset.name, QStringLiteral("pin.fill"), [this, preset] {
                SessionLauncher& launcher = m_launcher;
                close();
                launcher.startSessionPreset(preset);
            });
        }
    }
    if (!catalogues.agents().isEmpty()) {
        addSectionHeader(QStringLiteral("From Agent"));
        for (const Agent& agent : catalogues.agentsByRecentUse())
            addAgentRow(agent);
    }
    auto* divider = new QWidget(content);
    auto* dividerLayout = new QHBoxLayout(divider);
    dividerLayout->setContentsMargins(8, 4, 8, 4);
    dividerLayout->addWidget(new DividerLine(Qt::Horizontal, divider));
    m_rows->addWidget(divider);
    addActionRow(l10n.text(QStringLiteral("New Preset..."), QStringLiteral("新規プリセット...")), QStringLiteral("plus"),
                 [this] {
                     QPointer<SidebarState> sidebar(&m_sidebar);
                     close();
                     QTimer::singleShot(0, sidebar, [sidebar] {
                         if (sidebar)
                             sidebar->setSessionPresetSheetConfig(PresetSheetConfig<SessionPreset>());
                     });
                 });
    m_rows->addStretch(1);

    // Here width and maximumHeight are members of this class that hide the QWidget functions of
    // the same names; the calls to height() in showBelow() are still QWidget's.
    setFixedWidth(width);
    // Tall enough for every row, so the scroll bar only appears when the rows need more than the cap.
    const int chrome = 2 * frameWidth() + outer->contentsMargins().top() + outer->contentsMargins().bottom();
    resize(width, qMin(maximumHeight, content->sizeHint().height() + chrome));
}

void NewSessionPopover::addActionRow(const QString& title, const QString& symbol, std::function<void()> action)
{
    auto* row = new PopoverRow(std::move(action), m_rows->parentWidget());
    auto* icon = new QLabel(row);
    LiveLook::symbol(icon, symbol, AppColors::AppSecondary, 13);
    row->rowLayout()->addWidget(icon, 0, Qt::AlignVCenter);
    auto* label = new ElidedLabel(row);
    label->setFont(UiFont::system(12));
    label->setText(title);
    row->rowLayout()->addWidget(label, 1);
    m_rows->addWidget(row);
}

void NewSessionPopover::addAgentRow(const Agent& agent)
{
    // The agent is a copy for the same reason as the preset in the rows above.
    auto* row = new PopoverRow(
        [this, agent] {
            SessionLauncher& launcher = m_launcher;
            close();
            launcher.startAgent(agent);
        },
        m_rows->parentWidget());
    row->rowLayout()->setContentsMargins(8, 5, 8, 5);
    row->rowLayout()->addWidget(new ColorDot(SystemColors::agent(agent.color), row), 0, Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    auto* name = new ElidedLabel(row);
    name->setFont(UiFont::system(12, QFont::Medium));
    name->setText(agent.name);
    text->addWidget(name);
    const QString directory = agent.effectiveDirectory();
    if (!directory.isEmpty()) {
        auto* folderLine = new QHBoxLayout;
        folderLine->setSpacing(3);
        auto* folderIcon = new QLabel(row);
        LiveLook::symbol(folderIcon, QStringLiteral("folder"), AppColors::AppSecondary, 9);
        folderLine->addWidget(folderIcon);
        auto* folder = new ElidedLabel(row);
        folder->setObjectName(QStringLiteral("agentFolder"));
        folder->setFont(UiFont::system(10));
        folder->setElideMode(Qt::ElideMiddle);
        folder->setTextColor(AppColors::AppSecondary);
        // fileName() is empty for a path ending in a slash, so cleanPath() comes first:
        // "/work/app/" becomes "/work/app" and shows as "app".
        folder->setText(QFileInfo(QDir::cleanPath(directory)).fileName());
        folderLine->addWidget(folder, 1);
        text->addLayout(folderLine);
    }
    row->rowLayout()->addLayout(text, 1);
    m_rows->addWidget(row);
}

void NewSessionPopover::addSectionHeader(const QString& title)
{
    auto* header = new QLabel(title.toUpper(), m_rows->parentWidget());
    header->setFont(UiFont::system(10, QFont::Medium));
    header->setContentsMargins(8, 8, 8, 2);
    LiveLook::textColor(header, AppColors::AppSecondary);
    m_rows->addWidget(header);
}

void NewSessionPopover::showBelow(QWidget* anchor)
{
    QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // Moves the popover left when it would pass the right edge of the screen's usable area,
        // but not beyond the left edge.
        position.setX(qBound(available.left(), position.x(), available.right() - width));
        // Flips above the anchor when there is too little room below. With an anchor at y 1000
        // that is 20 high, a popover 300 high and a bottom of 1079, 1020 + 300 = 1320 is too far
        // down, so y becomes 1000 - 300 = 700.
        if (position.y() + height() > available.bottom())
            position.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    move(position);
    show();
}

void NewSessionPopover::quickStart(WorkspaceScope& scope, SessionLauncher& launcher)
{
    // The untouched form names Claude; plan() swaps in the first available tool if others are
    // listed but Claude is not, and takes the folder from the scope. Only the parameters are used
    // here, because the row has already closed the popover.
    const NewSessionPlan plan =
        NewSessionForm().plan(scope.projectSelection(), launcher.availableCLIProviders());
    NewSessionStart::run(launcher, plan);
}

void NewSessionPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Sent from the hide event, so it covers a click outside the popup as well as a row's own
    // close().
    emit closed();
}
