/*
 * Lays out the row of buttons at the foot of the sidebar and keeps it in step with the state of
 * the window. The constructor creates the widgets once; render() then sets texts, icons, colours
 * and visibility afresh from the current tab, agents and centre pane whenever one of the connected
 * signals arrives. Clicks do not restyle the buttons: they change the navigation or the sidebar
 * state. The shortcuts popover follows a flag in SidebarState, so a click, other code and the
 * popover's own closing all meet in showOrCloseShortcuts().
 */
#include "SidebarBottomBar.h"

#include "PanesState.h"
#include "commands/CommandKeys.h"
#include "KeyboardShortcutsPopover.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "controls/PopupPlacement.h"
#include "lists/SidebarState.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "Catalogues.h"
#include "FileOperations.h"
#include "Navigation.h"
#include "WindowState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

SidebarBottomBar::SidebarBottomBar(WindowState& window, PanesState& panes, Catalogues& catalogues,
                                   Navigation& navigation, FileOperations& files, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent),
      m_window(window),
      m_panes(panes),
      m_catalogues(catalogues),
      m_navigation(navigation),
      m_files(files),
      m_sidebar(sidebar)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    m_newFileMenuButton = new QToolButton(this);
    m_newFileMenuButton->setAutoRaise(true);
    // A click opens the menu directly, so this button needs no clicked handler of its own.
    m_newFileMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_newFileMenuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newFileMenuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // Without focus on click, the keyboard stays with whatever the user was working in. The other
    // two buttons do the same.
    m_newFileMenuButton->setFocusPolicy(Qt::NoFocus);
    PointingHandCursor::apply(m_newFileMenuButton);
    // The menu object is made once and just refilled later, so its placement rule has to be
    // installed a single time.
    m_newFileMenuButton->setMenu(new QMenu(m_newFileMenuButton));
    PopupPlacement::keepInWindow(m_newFileMenuButton->menu(), m_newFileMenuButton);
    row->addWidget(m_newFileMenuButton);
    row->addStretch(1);

    m_teamButton = new QPushButton(this);
    m_teamButton->setFont(UiFont::system(10, QFont::Medium));
    m_teamButton->setIconSize(QSize(10, 10));
    m_teamButton->setFocusPolicy(Qt::NoFocus);
    PointingHandCursor::apply(m_teamButton);
    row->addWidget(m_teamButton);

    m_shortcutsButton = new QToolButton(this);
    m_shortcutsButton->setAutoRaise(true);
    m_shortcutsButton->setIconSize(QSize(12, 12));
    m_shortcutsButton->setFocusPolicy(Qt::NoFocus);
    PointingHandCursor::apply(m_shortcutsButton);
    row->addWidget(m_shortcutsButton);
    // Keeps the row's height whichever buttons are shown.
    setMinimumHeight(m_teamButton->sizeHint().height());

    connect(m_teamButton, &QPushButton::clicked, this, &SidebarBottomBar::toggleOrgChart);
    // Flips the flag and nothing more. The popover is opened or closed by the change signal
    // connected below, which keeps flag and popover from drifting apart.
    connect(m_shortcutsButton, &QToolButton::clicked, &m_sidebar,
            [this] { m_sidebar.setShowingShortcuts(!m_sidebar.showingShortcuts()); });
    connect(&m_sidebar, &SidebarState::showingShortcutsChanged, this, &SidebarBottomBar::showOrCloseShortcuts);
    connect(&m_window, &WindowState::sidebarTabChanged, this, &SidebarBottomBar::render);
    connect(&m_catalogues, &Catalogues::agentsChanged, this, &SidebarBottomBar::render);
    connect(&m_panes, &PanesState::activeTabsChanged, this, &SidebarBottomBar::render);
    // Comes last because render() uses all three buttons and nothing before it has given them text
    // or icons.
    render();
}

// Sets everything from current state and keeps nothing from the previous run, so it can be called
// at any time and in any order with the signals.
void SidebarBottomBar::render()
{
    const L10n l10n = L10nEnvironment::of(this);
    const QString newFile = l10n.text(QStringLiteral("New File"), QStringLiteral("新規ファイル"));
    m_newFileMenuButton->setText(newFile);
    m_newFileMenuButton->setIcon(QIcon(SymbolIcon::tinted(
        QStringLiteral("plus"), palette().color(QPalette::ButtonText), 10, devicePixelRatioF())));
    m_newFileMenuButton->setVisible(m_window.sidebarTab() == SidebarTab::Files);
    // Rebuilt along with the rest so that its labels follow a change of language.
    buildNewFileMenu();

    // The team button needs the Agents tab and at least one agent, while the file button needs the
    // Files tab, so the two are not shown together. The shortcuts button stays in all tabs.
    m_teamButton->setVisible(m_window.sidebarTab() == SidebarTab::Agents && !m_catalogues.agents().isEmpty());
    const bool showingOrgChart = m_panes.centerPane() == CenterPane::OrgChart;
    QColor fill = showingOrgChart ? palette().color(QPalette::Highlight) : AppColors::color(AppColors::AppSecondary, this);
    // While the chart is shown the highlight colour gets a fixed alpha of 0.2. Otherwise the
    // secondary colour's own alpha is scaled, so one of 0.5 becomes 0.06 and a colour that is
    // already translucent stays fainter still.
    fill.setAlphaF(showingOrgChart ? 0.2 : fill.alphaF() * 0.12);
    const QColor text = showingOrgChart ? palette().color(QPalette::WindowText)
                                        : AppColors::color(AppColors::AppSecondary, this);
    m_teamButton->setText(l10n.text(QStringLiteral("Team"), QStringLiteral("チーム")));
    m_teamButton->setIcon(QIcon(SymbolIcon::tinted(QStringLiteral("rectangle.3.group"), text, 10, devicePixelRatioF())));
    // HexArgb keeps the alpha in the style sheet: 0.2 is 51 of 255, so the fill reads "#33"
    // followed by the colour. The plain name() would drop it and paint the button solid.
    m_teamButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                               "border-radius: 5px; padding: 4px 8px; }")
                                    .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb)));

    m_shortcutsButton->setIcon(QIcon(SymbolIcon::tinted(QStringLiteral("questionmark.circle"),
                                                        AppColors::color(AppColors::AppSecondary, this), 12,
                                                        devicePixelRatioF())));
    m_shortcutsButton->setToolTip(l10n.text(QStringLiteral("Keyboard Shortcuts"), QStringLiteral("キーボードショートカット")));
}

void SidebarBottomBar::buildNewFileMenu()
{
    const L10n l10n = L10nEnvironment::of(this);
    QMenu* menu = m_newFileMenuButton->menu();
    // render() comes here again and again, and without clearing, each run would add another set of
    // entries to the same menu.
    menu->clear();
    // The actions capture the FileOperations object and not the bar, and name it as their context,
    // so they are disconnected if it goes away.
    FileOperations& files = m_files;
    menu->addAction(SymbolIcon::get(QStringLiteral("doc.badge.plus")),
                    l10n.text(QStringLiteral("New File"), QStringLiteral("新規ファイル")), &files,
                    [&files] { files.promptCreateFile(); });
    menu->addAction(SymbolIcon::get(QStringLiteral("folder.badge.plus")),
                    l10n.text(QStringLiteral("New Folder"), QStringLiteral("新規フォルダ")), &files,
                    [&files] { files.promptCreateDirectory(); });
    menu->addSeparator();
    menu->addAction(SymbolIcon::get(QStringLiteral("arrow.clockwise")), l10n.text(QStringLiteral("Refresh"), QStringLiteral("更新")),
                    &files, [&files] { files.loadFileTree(); });
}

// The highlight is not touched here. It follows when PanesState reports that its active tabs
// changed and render() reads the centre pane again.
void SidebarBottomBar::toggleOrgChart()
{
    m_navigation.toggleOrgChart();
}

// Brings the popover in line with the flag. If the user closes the popover, its closed signal
// first clears the pointer and then the flag; the change that follows comes back here, finds no
// popover and ends.
void SidebarBottomBar::showOrCloseShortcuts()
{
    if (!m_sidebar.showingShortcuts()) {
        // Forgotten before it closes: a closed popover is deleted only later, and the next one must
        // not wait for that.
        if (KeyboardShortcutsPopover* popover = m_shortcutsPopover) {
            m_shortcutsPopover = nullptr;
            popover->close();
        }
        return;
    }
    // One popover at a time: if the flag is reported as set while one is open, that one stays.
    if (m_shortcutsPopover)
        return;
    // Key bindings and language are looked up at each opening, so the popover starts with the ones
    // in force at that moment.
    m_shortcutsPopover =
        new KeyboardShortcutsPopover(CommandKeys::of(this), L10nEnvironment::of(this), this, m_windowActions);
    // Connected before the flag's handler below, and Qt calls slots in that order, so the pointer
    // is already null when lowering the flag leads back into this method.
    connect(m_shortcutsPopover, &KeyboardShortcutsPopover::closed, this, [this] { m_shortcutsPopover = nullptr; });
    connect(m_shortcutsPopover, &KeyboardShortcutsPopover::closed, &m_sidebar,
            [sidebar = &m_sidebar] { sidebar->setShowingShortcuts(false); });
    // Installed before showAt(), so that it already applies when the popover first appears.
    PopupPlacement::keepInWindow(m_shortcutsPopover, m_shortcutsButton);
    m_shortcutsPopover->showAt(m_shortcutsButton);
}

void SidebarBottomBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Translated texts, tinted icons and the team button's style sheet are fixed when render()
    // runs, so a new language or palette shows after another run.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        render();
}
