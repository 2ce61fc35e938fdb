/*
 * Builds the settings page and swaps in the section of the selected tab. A click on a tab button
 * goes through selectTab() to showSection(), which replaces the old section and has the columns
 * fitted to the new one. An event filter on the page, the tab column, the content viewport and the
 * section repeats the fitting when a size or a minimum changes. A change of language or parent
 * renames the tabs at once but rebuilds the section later, from the event loop.
 */
#include "SettingsView.h"

#include "AgentSettingsSection.h"
#include "controls/DividerLine.h"
#include "GeneralSettingsSection.h"
#include "language/L10nEnvironment.h"
#include "NotificationSettingsSection.h"
#include "SettingsMetrics.h"
#include "SettingsTabButton.h"
#include "TerminalSettingsSection.h"
#include "theme/ThemedBackground.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The content column's side margins at their narrowest, in a pane too narrow for the full ones.
constexpr int kLeastSideMargin = 8;
constexpr int kContentTopMargin = 28;

// The scroll area resizes the widget it holds to its viewport, but not below that widget's
// minimum. The minimum width fitColumns() sets on the page therefore decides when the sideways bar
// appears.
QScrollArea* pageColouredScrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    ThemedBackground::install(scroll->viewport());
    return scroll;
}

}  // namespace

// The store is a set of references, so the copy kept here still points at the caller's objects,
// which must outlive the page.
SettingsView::SettingsView(const Store& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    ThemedBackground::install(this);
    // The page is no link: whatever cursor the pane had, the arrow shows here.
    setCursor(Qt::ArrowCursor);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Only a pane too narrow for the page at its narrowest scrolls it sideways with a bar.
    QScrollArea* pageScroll = pageColouredScrollArea(this);
    pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pageScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(pageScroll);

    auto* page = new QWidget;
    m_page = page;
    page->installEventFilter(this);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* tabColumn = new QWidget(page);
    m_tabColumn = tabColumn;
    tabColumn->installEventFilter(this);
    tabColumn->setFixedWidth(SettingsMetrics::tabColumnWidth);
    auto* tabs = new QVBoxLayout(tabColumn);
    tabs->setContentsMargins(12, 16, 12, 16);
    tabs->setSpacing(2);
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        auto* button = new SettingsTabButton(tab, tabColumn);
        connect(button, &SettingsTabButton::clicked, this, [this, tab] { selectTab(tab); });
        tabs->addWidget(button);
        m_tabButtons.append(button);
    }
    tabs->addStretch(1);
    row->addWidget(tabColumn);
    row->addWidget(new DividerLine(Qt::Vertical, page));

    m_contentScroll = pageColouredScrollArea(page);
    m_contentScroll->setFixedWidth(SettingsMetrics::contentColumnWidth);
    m_contentScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contentScroll->viewport()->installEventFilter(this);
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    // From here on eventFilter() acts on events, so the page, the tab column and the content
    // scroll area that fitColumns() uses have to exist by now. The section may still be missing.
    m_contentColumn = contentColumn;
    contentColumn->setContentsMargins(32, kContentTopMargin, 32, kContentTopMargin);
    // Sections come and go in a layout of their own, so a new one lands above the closing stretch
    // rather than after it.
    m_sectionSlot = new QVBoxLayout;
    m_sectionSlot->setContentsMargins(0, 0, 0, 0);
    contentColumn->addLayout(m_sectionSlot);
    contentColumn->addStretch(1);
    m_contentScroll->setWidget(content);
    // A scroll area fills what it holds with the window colour; here the page colour shows through.
    content->setAutoFillBackground(false);
    row->addWidget(m_contentScroll);
    row->addStretch(1);
    pageScroll->setWidget(page);
    page->setAutoFillBackground(false);

    // The labels come first: showSection() ends in fitColumns(), which measures how much width the
    // tab names need.
    showTabLabels();
    showSection();
}

void SettingsView::selectTab(SettingsTab tab)
{
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    showSection();
}

QWidget* SettingsView::makeSection(SettingsTab tab)
{
    const L10n l10n = L10nEnvironment::of(this);
    switch (tab) {
    case SettingsTab::General: return new GeneralSettingsSection(m_store.scope, l10n);
    case SettingsTab::Terminal: return new TerminalSettingsSection(m_store.preferences, l10n);
    case SettingsTab::Agents: return new AgentSettingsSection(m_store.skillUsage, m_store.codexSync, m_store.memory, l10n);
    case SettingsTab::Notifications: return new NotificationSettingsSection(m_store.notificationHooks, l10n);
    }
    // showSection() uses the result without a check, so a new tab needs its own case above.
    return nullptr;
}

void SettingsView::showSection()
{
    for (SettingsTabButton* button : qAsConst(m_tabButtons))
        button->setSelected(button->tab() == m_selectedTab);
    // Hidden at once so that it takes no room beside its successor, but deleted only from the
    // event loop, since the call may come from within one of its own events. Once m_section points
    // to the new section, eventFilter() no longer reacts to the old one's layout requests.
    if (m_section) {
        m_section->hide();
        m_section->deleteLater();
    }
    // Remembered so that rebuildSoon() can tell whether the section is still in the current
    // language.
    m_sectionLanguage = L10nEnvironment::of(this);
    m_section = makeSection(m_selectedTab);
    m_section->setMaximumWidth(SettingsMetrics::sectionWidth);
    m_section->installEventFilter(this);
    m_sectionSlot->addWidget(m_section);
    // The scroll area is shared by all sections, so without this a new one would open at the old
    // one's scroll position.
    m_contentScroll->verticalScrollBar()->setValue(0);
    fitColumns();
}

void SettingsView::fitColumns()
{
    // Example with a tab minimum of 100, a section minimum of 400 and a bar of 14: the content
    // needs 400 + 16 + 14 = 430 and the page 531. A page 900 wide gives the tabs their full 170
    // and the content its full 704. At 580 the tabs shrink to 580 - 1 - 430 = 149 and the content
    // gets 430.
    const int tabLeast = m_tabColumn->minimumSizeHint().width();
    // Room for the vertical bar is kept whether it shows or not, so a long section is never cut by it.
    const int bar = m_contentScroll->verticalScrollBar()->sizeHint().width();
    const int sectionLeast = m_section ? m_section->minimumSizeHint().width() : 0;
    const int contentLeast = sectionLeast + 2 * kLeastSideMargin + bar;
    m_page->setMinimumWidth(tabLeast + 1 + contentLeast);
    // Counting with at least the minimum guarantees that both columns can have their least width;
    // below it the page scrolls instead.
    const int width = std::max(m_page->width(), m_page->minimumWidth());
    const int tab = std::max(tabLeast, std::min(width - 1 - contentLeast, SettingsMetrics::tabColumnWidth));
    m_tabColumn->setFixedWidth(tab);
    m_contentScroll->setFixedWidth(std::max(contentLeast, std::min(width - 1 - tab, SettingsMetrics::contentColumnWidth)));
    fitMargins();
}

void SettingsView::fitMargins()
{
    // The viewport leaves out the vertical bar while that takes up space. A room of 704 gives
    // margins of (704 - 640) / 2 = 32, the largest allowed; 690 gives 25; 600 would give -20 and
    // is raised to 8.
    const int room = m_contentScroll->viewport()->width();
    const int side = std::clamp((room - SettingsMetrics::sectionWidth) / 2, kLeastSideMargin,
                                (SettingsMetrics::contentColumnWidth - SettingsMetrics::sectionWidth) / 2);
    // Setting margins invalidates the layout, so unchanged ones are left alone. Comparing the left
    // one is enough, as both sides are set together.
    if (m_contentColumn->contentsMargins().left() != side)
        m_contentColumn->setContentsMargins(side, kContentTopMargin, side, kContentTopMargin);
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_contentColumn)  // still being built
        return QWidget::eventFilter(watched, event);
    // The page's width decides both columns, while a change of the viewport alone, such as the
    // vertical bar appearing, only moves the margins.
    if (event->type() == QEvent::Resize) {
        if (watched == m_page)
            fitColumns();
        else if (watched == m_contentScroll->viewport())
            fitMargins();
    } else if (event->type() == QEvent::LayoutRequest && (watched == m_tabColumn || watched == m_section)) {
        // A label came or changed: what the columns need at least may have changed with it.
        fitColumns();
    }
    // The filter only observes: the event still reaches the widget it was meant for.
    return QWidget::eventFilter(watched, event);
}

void SettingsView::rebuildSoon()
{
    // Several changes before the event loop runs again lead to one rebuild.
    if (m_rebuildPosted)
        return;
    m_rebuildPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rebuild, so a change that arrives during it can post another.
            m_rebuildPosted = false;
            // Moving the page to another parent in the same language keeps the section, along with
            // its scroll position and the state of its controls.
            if (L10nEnvironment::of(this) != m_sectionLanguage)
                showSection();
        },
        Qt::QueuedConnection);
}

void SettingsView::showTabLabels()
{
    const L10n l10n = L10nEnvironment::of(this);
    // Only texts change here, so this need not wait for the event loop. A name of another width
    // makes the tab column's layout ask for a new fit, which eventFilter() picks up.
    for (SettingsTabButton* button : qAsConst(m_tabButtons))
        button->setLabel(displayName(button->tab(), l10n));
}

void SettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The language is looked up through this widget, so a new parent is treated like a language
    // change.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) {
        showTabLabels();
        rebuildSoon();
    }
}
