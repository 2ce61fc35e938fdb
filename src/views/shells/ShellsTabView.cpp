/*
 * Switches between an empty page and a list page with two sections, open shells and presets. Store
 * signals and language changes go through scheduleRefresh, which asks m_refreshOnce for a later
 * refresh instead of rebuilding on the spot. refresh then reads the store afresh, picks the page,
 * matches the rows to the current ids and hands each row its data. A palette change just recolours
 * the tab's own labels and empty page. The constructor builds all widgets first, because
 * retranslate, applyColours and refresh use them unchecked.
 */
#include "shells/ShellsTabView.h"

#include "lists/AddIconButton.h"
#include "SessionProcesses.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "lists/ItemReorderDropDelegate.h"
#include "language/L10nEnvironment.h"
#include "shells/NewShellMenu.h"
#include "controls/PointingHandCursor.h"
#include "PresetState.h"
#include "shells/ShellPresetRowView.h"
#include "shells/ShellRowView.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarListPages.h"
#include "lists/SidebarState.h"
#include "theme/TextColor.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

// Store is copied, but its members are references, so the objects behind them must outlive the
// tab.
ShellsTabView::ShellsTabView(const Store& store, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_store(store), m_sidebar(sidebar)
{
    m_pages = new QStackedLayout(this);

    m_empty = SidebarListPages::emptyState(this);
    m_pages->addWidget(m_empty.page);

    const SidebarListPages::List listPage = SidebarListPages::list(this);
    m_listPage = listPage.page;
    QWidget* list = listPage.content;
    QVBoxLayout* column = listPage.column;
    m_listPage->setWidget(list);
    m_pages->addWidget(m_listPage);

    // The first line: "Active" and the menu while shells are open, else the menu alone.
    const SidebarListPages::Section shells =
        SidebarListPages::section(list, m_shellRows.layout(), SidebarListPages::AddButton::Shown);
    m_shellsSection = shells.widget;
    m_activeHeader = shells.header;
    m_addButton = shells.addButton;
    column->addWidget(m_shellsSection);

    const SidebarListPages::Section presets =
        SidebarListPages::section(list, m_presetRows.layout(), SidebarListPages::AddButton::None);
    m_presetsSection = presets.widget;
    m_presetsHeader = presets.header;
    column->addWidget(m_presetsSection);
    column->addStretch(1);

    // Each button passes itself, so the menu opens under the one that was clicked.
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { popUpNewShellMenu(m_addButton); });
    connect(m_empty.button, &QAbstractButton::clicked, this, [this] { popUpNewShellMenu(m_empty.button); });
    connect(&m_store.sessionTabs, &SessionTabsState::activeSessionsChanged, this, &ShellsTabView::scheduleRefresh);
    connect(&m_store.panes, &PanesState::activeSelectionChanged, this, &ShellsTabView::scheduleRefresh);
    connect(&m_store.presets, &PresetState::shellPresetsChanged, this, &ShellsTabView::scheduleRefresh);
    SessionProcesses& manager = m_store.sessionProcesses;
    // A braced list needs one type for its elements, so a signal can join this loop only if its
    // signature matches the others.
    for (auto signal : {&SessionProcesses::processesChanged, &SessionProcesses::lastInteractionChanged})
        connect(&manager, signal, this, &ShellsTabView::scheduleRefresh);
    connect(&manager, &SessionProcesses::statusChanged, this, &ShellsTabView::scheduleRefresh);

    retranslate();
    applyColours();
    refresh();
}

void ShellsTabView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_empty.setTexts(l10n.text(QStringLiteral("No Shells"), QStringLiteral("シェルなし")),
                     l10n.text(QStringLiteral("Open a shell to begin"), QStringLiteral("シェルを開いて始めましょう")),
                     l10n.text(QStringLiteral("New Shell"), QStringLiteral("新規シェル")));
    m_activeHeader->setText(QStringLiteral("ACTIVE"));
    // Upper-casing turns "Presets" into "PRESETS" and leaves the Japanese text as it is, since
    // that script has no case.
    m_presetsHeader->setText(l10n.text(QStringLiteral("Presets"), QStringLiteral("プリセット")).toUpper());
}

void ShellsTabView::applyColours()
{
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    for (QLabel* label : {m_activeHeader, m_presetsHeader})
        TextColor::apply(label, secondary);
    m_empty.colour(QStringLiteral("terminal"), 24, this);
    m_empty.tintPlus(this);
}

void ShellsTabView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        scheduleRefresh();
    }
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void ShellsTabView::scheduleRefresh()
{
    m_refreshOnce.ask();
}

void ShellsTabView::refresh()
{
    // Marks the request as met before the store is read, so a change signalled during the rebuild
    // can ask for another. It also covers direct calls made while a request is waiting.
    m_refreshOnce.done();
    // Both lists must be empty: with no shells and two presets the list page stays, showing the
    // add button and the presets.
    const bool empty = m_store.sessionTabs.activeShellSessions().isEmpty() && m_store.presets.shellPresets().isEmpty();
    m_pages->setCurrentWidget(empty ? m_empty.page : static_cast<QWidget*>(m_listPage));
    // Both lists are synced even when the empty page shows, so rows of closed shells or removed
    // presets do not linger on the hidden page.
    refreshShells();
    refreshPresets();
}

void ShellsTabView::refreshShells()
{
    const QList<AgentSession> shells = m_store.sessionTabs.activeShellSessions();
    // Hides the header label but not the section, since the section also holds the add button,
    // which must stay reachable with no shell open.
    m_activeHeader->setVisible(!shells.isEmpty());
    // With nothing selected the optional is empty and compares unequal to every id, so no row is
    // highlighted.
    const std::optional<QUuid> selected = m_store.panes.selectedSessionId();
    const QHash<QUuid, QDateTime> lastInteractions = m_store.sessionProcesses.lastInteractions();
    QList<QUuid> ids;
    for (const AgentSession& shell : shells)
        ids << shell.id;
    // The loop below pairs rows and shells by index, so the rows must come back in the order of
    // ids. The lambda just constructs a row; its data is set in the loop, which serves kept and
    // new rows alike.
    const QList<ShellRowView*> rows =
        m_shellRows.sync(ids, [this](const QUuid&) {
            return new ShellRowView(m_store.scope, m_store.navigation, m_store.sessionActions, m_sidebar, m_shellsSection);
        });
    for (int index = 0; index < shells.size(); ++index) {
        const AgentSession& shell = shells.at(index);
        // A shell without a recorded interaction falls back to its start time, so the row has a
        // time to show from the beginning.
        rows.at(index)->setSession(shell, selected == shell.id, m_store.sessionProcesses.status(shell.id),
                                   lastInteractions.value(shell.id, shell.startedAt));
    }
}

void ShellsTabView::refreshPresets()
{
    const QList<ShellPreset>& presets = m_store.presets.shellPresets();
    // The whole section goes, unlike the shells section, because it has no button to keep.
    m_presetsSection->setVisible(!presets.isEmpty());
    QList<QUuid> ids;
    for (const ShellPreset& preset : presets)
        ids << preset.id;
    // The reorder handling is installed once, when the row is made, and is bound to presetId. This
    // relies on a row staying with the same id for its whole life.
    const QList<ShellPresetRowView*> rows = m_presetRows.sync(ids, [this](const QUuid& presetId) {
        auto* row = new ShellPresetRowView(m_store.presets, m_store.launcher, m_sidebar, m_presetsSection);
        ItemReorderDropDelegate::install(row, presetId, SidebarReorderLists::shellPresets(m_store.presets, m_sidebar));
        return row;
    });
    for (int index = 0; index < presets.size(); ++index)
        rows.at(index)->setPreset(presets.at(index));
}

void ShellsTabView::popUpNewShellMenu(QAbstractButton* button)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    NewShellMenu::populate(*menu, m_store.presets, m_store.launcher, m_sidebar, L10nEnvironment::of(this));
    // The point is the button's lower left corner: for a button 20 high it is (0, 20), so the menu
    // opens just below.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

bool ShellsTabView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_empty.page;
}

bool ShellsTabView::isShowingActiveHeader() const
{
    // isVisibleTo asks whether the header would show if the list were shown, so the answer holds
    // even while the tab itself is hidden. For the same reason it cannot tell that the empty page
    // is in front, hence the first test.
    return !isShowingEmptyState() && m_activeHeader->isVisibleTo(m_listPage->widget());
}

QList<ShellRowView*> ShellsTabView::shellRows() const
{
    return m_shellRows.shown();
}

QList<ShellPresetRowView*> ShellsTabView::presetRows() const
{
    return m_presetRows.shown();
}

QAbstractButton* ShellsTabView::visibleNewShellButton() const
{
    if (isShowingEmptyState())
        return m_empty.button;
    // The add button serves with or without open shells, as refreshShells hides just the header
    // beside it.
    return m_addButton;
}
