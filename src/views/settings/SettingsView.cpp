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

namespace {

QScrollArea* pageColouredScrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    ThemedBackground::install(scroll->viewport());
    return scroll;
}

}  // namespace

SettingsView::SettingsView(const Store& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    ThemedBackground::install(this);
    // The page is no link: whatever cursor the pane had, the arrow shows here.
    setCursor(Qt::ArrowCursor);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A pane narrower than the page (the inspector open beside it) scrolls it sideways with a bar.
    QScrollArea* pageScroll = pageColouredScrollArea(this);
    pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pageScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(pageScroll);

    auto* page = new QWidget;
    page->setMinimumWidth(SettingsMetrics::tabColumnWidth + 1 + SettingsMetrics::contentColumnWidth);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* tabColumn = new QWidget(page);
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
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(32, 28, 32, 28);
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
    return nullptr;
}

void SettingsView::showSection()
{
    for (SettingsTabButton* button : qAsConst(m_tabButtons))
        button->setSelected(button->tab() == m_selectedTab);
    if (m_section) {
        m_section->hide();
        m_section->deleteLater();
    }
    m_sectionLanguage = L10nEnvironment::of(this);
    m_section = makeSection(m_selectedTab);
    m_section->setFixedWidth(SettingsMetrics::sectionWidth);
    m_sectionSlot->addWidget(m_section);
    m_contentScroll->verticalScrollBar()->setValue(0);
}

void SettingsView::rebuildSoon()
{
    if (m_rebuildPosted)
        return;
    m_rebuildPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildPosted = false;
            if (L10nEnvironment::of(this) != m_sectionLanguage)
                showSection();
        },
        Qt::QueuedConnection);
}

void SettingsView::showTabLabels()
{
    const L10n l10n = L10nEnvironment::of(this);
    for (SettingsTabButton* button : qAsConst(m_tabButtons))
        button->setLabel(displayName(button->tab(), l10n));
}

void SettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) {
        showTabLabels();
        rebuildSoon();
    }
}
