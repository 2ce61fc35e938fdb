/*
 * Draws the bar from the scope, the git state, the panes and two panel flags, and turns clicks
 * into calls or signals. Changes in these sources, in the language or in the palette lead to
 * refresh(), which sets the texts, tooltips and colours anew and ends in placeLayers(). The
 * project menu is not part of that: it is filled each time it is about to open. The two rows sit
 * in no layout, so placeLayers() has to run again whenever the bar's size or a row's size hint
 * changes.
 */
#include "window/TopBarView.h"

#include "GitState.h"
#include "RuntimeClock.h"
#include "PanesState.h"
#include "language/L10nEnvironment.h"
#include "language/MenuText.h"
#include "controls/SymbolGlyph.h"
#include "git/BranchSelectorView.h"
#include "git/GitActionsView.h"
#include "theme/AppColors.h"
#include "theme/ThemedBackground.h"
#include "Navigation.h"
#include "WorkspaceScope.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int kBarHeight = 32;
// The widest a scope name may be drawn on the chip, in pixels; the padding and the two symbols
// come on top.
constexpr int kChipNameWidth = 240;

std::optional<QString> chooseFolderWithDialog(QWidget* parent, const QString& message)
{
    // The dialog returns an empty string when it is cancelled, which becomes nullopt here.
    const QString folder = QFileDialog::getExistingDirectory(parent, message, QDir::homePath());
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

// Adds a scope entry, with the check mark written into its text when it is the current one. The
// caller connects the returned action, which the menu owns.
QAction* scopeItem(QMenu* menu, const QString& title, bool current)
{
    QAction* item = menu->addAction((current ? SymbolGlyph::text(QStringLiteral("checkmark")) + QLatin1Char(' ') : QString()) + title);
    // Choosing the current scope again is impossible.
    item->setEnabled(!current);
    return item;
}

}  // namespace

TopBarView::TopBarView(WorkspaceScope& scope, GitState& git, PanesState& panes, Navigation& navigation,
                       RuntimeClock& clock, QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_git(git),
      m_panes(panes),
      m_navigation(navigation),
      m_clock(clock),
      m_chooseFolder(&chooseFolderWithDialog)
{
    setFixedHeight(kBarHeight);
    ThemedBackground::install(this, &AppColors::themedSurface);

    // Both rows are plain children of the bar without a layout around them; placeLayers() gives
    // them their geometry.
    m_centreRow = new QWidget(this);
    auto* centre = new QHBoxLayout(m_centreRow);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(6);
    m_projectButton = new QToolButton(m_centreRow);
    // A click anywhere on the button opens the menu, as the button has no action of its own.
    m_projectButton->setPopupMode(QToolButton::InstantPopup);
    m_projectButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_projectButton->setAutoRaise(true);
    m_projectMenu = new QMenu(m_projectButton);
    m_projectButton->setMenu(m_projectMenu);
    centre->addWidget(m_projectButton);
    m_gitControls = new QWidget(m_centreRow);
    m_gitLayout = new QHBoxLayout(m_gitControls);
    m_gitLayout->setContentsMargins(0, 0, 0, 0);
    m_gitLayout->setSpacing(6);
    centre->addWidget(m_gitControls);
    // The branch's name and the counts change the row's width; it stays centred.
    m_centreRow->installEventFilter(this);

    // This row must exist before makeIconButton() is called, since it becomes the parent of the
    // buttons.
    m_rightRow = new QWidget(this);
    auto* right = new QHBoxLayout(m_rightRow);
    right->setContentsMargins(12, 0, 12, 0);
    right->setSpacing(12);
    m_sidebarButton = makeIconButton();
    m_splitButton = makeIconButton();
    m_inspectorButton = makeIconButton();
    m_settingsButton = makeIconButton();
    for (QToolButton* button : {m_sidebarButton, m_splitButton, m_inspectorButton, m_settingsButton})
        right->addWidget(button);

    // The two panel buttons go through the public setters, so a click and a call from outside take
    // the same path and emit the same signal.
    connect(m_sidebarButton, &QToolButton::clicked, this, [this] { setShowSidebar(!m_showSidebar); });
    connect(m_inspectorButton, &QToolButton::clicked, this, [this] { setShowInspector(!m_showInspector); });
    // The split button only asks. Its symbol and tooltip change when the panes report
    // secondaryPaneChanged, so they follow the real state and not the click.
    connect(m_splitButton, &QToolButton::clicked, this, [this] {
        if (m_panes.secondaryPane())
            emit closeSecondaryPaneRequested();
        else
            emit openSecondaryPaneRequested();
    });
    connect(m_settingsButton, &QToolButton::clicked, &m_navigation, &Navigation::toggleSettings);
    // Filling the menu on opening means that changes of project, scope or language need no update
    // of the menu itself.
    connect(m_projectMenu, &QMenu::aboutToShow, this, &TopBarView::rebuildProjectMenu);

    for (auto changed : {&WorkspaceScope::projectSelectionChanged, &WorkspaceScope::projectsChanged})
        connect(&m_scope, changed, this, &TopBarView::refresh);
    connect(&m_panes, &PanesState::secondaryPaneChanged, this, &TopBarView::refresh);
    connect(&m_git, &GitState::isRepositoryChanged, this, &TopBarView::refresh);
    // The first refresh gives the buttons their texts and, on a folder that is already a work
    // tree, makes the git controls.
    refresh();
}

void TopBarView::ensureGitControls()
{
    // Made when a work tree is first shown: the branch selector's list and the commit popover would
    // otherwise be built, hidden, on every start on a folder that is no work tree (or on none).
    if (!m_gitLayout->isEmpty())
        return;
    m_gitLayout->addWidget(new BranchSelectorView(m_git, m_clock, m_gitControls));
    m_gitLayout->addWidget(new GitActionsView(m_git, m_clock, m_gitControls));
}

// The symbols are drawn as text, so the font's pixel size decides how large they are. The text
// itself is set in refresh().
QToolButton* TopBarView::makeIconButton()
{
    auto* button = new QToolButton(m_rightRow);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont font = button->font();
    font.setPixelSize(13);
    button->setFont(font);
    return button;
}

void TopBarView::setShowSidebar(bool shown)
{
    // An unchanged value stops here, so an owner that answers the signal by setting the same value
    // back causes no endless exchange.
    if (m_showSidebar == shown)
        return;
    m_showSidebar = shown;
    // The bar is up to date before the signal goes out, so a listener sees the new tooltip and
    // colour.
    refresh();
    emit showSidebarChanged(shown);
}

void TopBarView::setShowInspector(bool shown)
{
    if (m_showInspector == shown)
        return;
    m_showInspector = shown;
    refresh();
    emit showInspectorChanged(shown);
}

// Sets everything the bar shows from the current state and keeps nothing from the call before, so
// it may be called at any time and as often as needed.
void TopBarView::refresh()
{
    const L10n l10n = L10nEnvironment::of(this);
    const ProjectSelection& scope = m_scope.projectSelection();
    QString icon;
    QString name;
    // The project is read only in the Project case; the other two scopes have fixed names.
    switch (scope.selectionCase()) {
    case ProjectSelection::Case::Project:
        icon = QStringLiteral("folder.fill");
        name = scope.project()->name;
        break;
    case ProjectSelection::Case::Home:
        icon = QStringLiteral("person.fill");
        name = QStringLiteral("Home");
        break;
    case ProjectSelection::Case::All:
        icon = QStringLiteral("tray.2.fill");
        name = QStringLiteral("All Projects");
        break;
    }
    // The same font is set on the button and used for measuring, so that the shortened name fits
    // as it is drawn.
    QFont chipFont = font();
    chipFont.setPixelSize(12);
    chipFont.setWeight(QFont::Medium);
    m_projectButton->setFont(chipFont);
    // A name wider than 240 pixels loses its middle and keeps its start and end; the tooltip below
    // carries it in full.
    const QString shortName = QFontMetrics(chipFont).elidedText(name, Qt::ElideMiddle, kChipNameWidth);
    m_projectButton->setText(SymbolGlyph::text(icon) + QStringLiteral("  ") + MenuText::literal(shortName) + QStringLiteral("  ")
                             + SymbolGlyph::text(QStringLiteral("chevron.down")));
    m_projectButton->setToolTip(name);
    // The style's own menu arrow is hidden because the text already ends in a chevron.
    m_projectButton->setStyleSheet(QStringLiteral("QToolButton { border-radius: 11px; padding: 3px 12px; "
                                                  "background: rgba(128, 128, 128, 0.18); }"
                                                  "QToolButton::menu-indicator { image: none; width: 0; }"));
    // The controls are made before their row is shown. When the folder is no longer a work tree
    // they are only hidden, and kept for the next one.
    if (m_git.isRepository())
        ensureGitControls();
    m_gitControls->setVisible(m_git.isRepository());

    const QPalette& colours = palette();
    // Colours go to each button's own palette and not to the bar's: the bar refreshes on its
    // PaletteChange, so setting its palette here would call refresh() from within itself. A panel
    // that is shown gets the primary text colour, a hidden one the secondary.
    auto paint = [&](QToolButton* button, bool primary) {
        QPalette own = button->palette();
        own.setColor(QPalette::ButtonText, primary ? colours.color(QPalette::WindowText)
                                                   : AppColors::color(AppColors::AppSecondary, colours));
        button->setPalette(own);
    };
    const bool split = m_panes.secondaryPane().has_value();
    m_sidebarButton->setText(SymbolGlyph::text(QStringLiteral("sidebar.left")));
    m_sidebarButton->setToolTip(m_showSidebar ? l10n.text(QStringLiteral("Hide Sidebar"), QStringLiteral("サイドバーを隠す"))
                                              : l10n.text(QStringLiteral("Show Sidebar"), QStringLiteral("サイドバーを表示")));
    paint(m_sidebarButton, m_showSidebar);
    m_splitButton->setText(SymbolGlyph::text(split ? QStringLiteral("rectangle.split.2x1.fill") : QStringLiteral("rectangle.split.2x1")));
    m_splitButton->setToolTip(split ? QStringLiteral("Close split") : QStringLiteral("Split editor"));
    paint(m_splitButton, split);
    m_inspectorButton->setText(SymbolGlyph::text(QStringLiteral("sidebar.right")));
    m_inspectorButton->setToolTip(m_showInspector
                                      ? l10n.text(QStringLiteral("Hide Inspector"), QStringLiteral("インスペクターを隠す"))
                                      : l10n.text(QStringLiteral("Show Inspector"), QStringLiteral("インスペクターを表示")));
    paint(m_inspectorButton, m_showInspector);
    m_settingsButton->setText(SymbolGlyph::text(QStringLiteral("gearshape")));
    m_settingsButton->setToolTip(l10n.text(QStringLiteral("Settings"), QStringLiteral("設定")));
    paint(m_settingsButton, true);
    // This comes last because the texts set above change the size hints it reads.
    placeLayers();
}

// Fills the menu in a fixed order: Home, then All Projects and the single projects if there are
// any, then Open Project. With no projects, only Home, a separator and Open Project remain.
void TopBarView::rebuildProjectMenu()
{
    const L10n l10n = L10nEnvironment::of(this);
    const ProjectSelection& scope = m_scope.projectSelection();
    // Clearing deletes the actions the menu owns, and their connections go with them, so repeated
    // openings do not pile up handlers.
    m_projectMenu->clear();
    connect(scopeItem(m_projectMenu, l10n.text(QStringLiteral("Home"), QStringLiteral("ホーム")),
                      scope.selectionCase() == ProjectSelection::Case::Home),
            &QAction::triggered, this, &TopBarView::selectHomeRequested);
    const QList<Project>& projects = m_scope.projects();
    if (!projects.isEmpty()) {
        m_projectMenu->addSeparator();
        connect(scopeItem(m_projectMenu, l10n.text(QStringLiteral("All Projects"), QStringLiteral("全プロジェクト")),
                          scope.selectionCase() == ProjectSelection::Case::All),
                &QAction::triggered, this, &TopBarView::selectAllRequested);
        m_projectMenu->addSeparator();
        for (const Project& project : projects) {
            // isProject() is tested first so that project() is read only when there is one.
            // Projects are compared by id, so two with the same name are not both marked.
            const bool current = scope.isProject() && scope.project()->id == project.id;
            // The lambda holds a copy of the project, as a reference into the list could dangle
            // once the list changes.
            connect(scopeItem(m_projectMenu, MenuText::literal(project.name), current), &QAction::triggered, this,
                    [this, project] { m_scope.loadProject(project); });
        }
    }
    m_projectMenu->addSeparator();
    QAction* open = m_projectMenu->addAction(SymbolGlyph::text(QStringLiteral("folder.badge.plus")) + QLatin1Char(' ')
                                             + l10n.text(QStringLiteral("Open Project..."), QStringLiteral("プロジェクトを開く...")));
    connect(open, &QAction::triggered, this, &TopBarView::openProjectViaPanel);
}

void TopBarView::openProjectViaPanel()
{
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<QString> folder = m_chooseFolder(
        window(), l10n.text(QStringLiteral("Select a project directory"), QStringLiteral("プロジェクトディレクトリを選択")));
    if (!folder)
        return;
    // Name and URL are both taken from the standardized path. For "/work/demo" the name is "demo".
    // The project gets a new id on each call, even for a folder chosen before.
    const QString path = Project::standardizedPath(*folder);
    Project project {QUuid::createUuid(), QDir(path).dirName(), Project::directoryUrl(path),
                     m_clock.now().toUTC()};
    m_scope.loadProject(project);
}

bool TopBarView::eventFilter(QObject* watched, QEvent* event)
{
    // A LayoutRequest reaches the row when its contents want another size. The event is only
    // observed and still goes on to the row.
    if (watched == m_centreRow && event->type() == QEvent::LayoutRequest)
        placeLayers();
    return QWidget::eventFilter(watched, event);
}

void TopBarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

// ActivationChange comes both when the window gains and when it loses the focus; isActiveWindow()
// keeps only the gain, so git is asked once on return.
void TopBarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
    // Agents in terminals and other programs change the work tree while the window is in the back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_git.refreshStatus();
}

void TopBarView::placeLayers()
{
    // Two layers over the whole bar: the scope chip and git controls centred on the bar itself, the
    // buttons against its right end.
    const QSize centre = m_centreRow->sizeHint();
    // In a bar 1000 wide and 32 high, a row of 300 by 24 goes to x = 350 and y = 4. The width of
    // the buttons at the right does not enter into it.
    m_centreRow->setGeometry((width() - centre.width()) / 2, (height() - centre.height()) / 2, centre.width(),
                             centre.height());
    const QSize right = m_rightRow->sizeHint();
    // With the same bar, buttons 160 wide start at x = 840 and end at the bar's edge.
    m_rightRow->setGeometry(width() - right.width(), (height() - right.height()) / 2, right.width(), right.height());
}
