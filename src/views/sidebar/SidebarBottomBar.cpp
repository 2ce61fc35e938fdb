#include "SidebarBottomBar.h"

#include "AppState.h"
#include "L10nEnvironment.h"
#include "PointingHandCursor.h"
#include "SymbolIcon.h"
#include "UiFont.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

SidebarBottomBar::SidebarBottomBar(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_teamButton = new QPushButton(this);
    m_teamButton->setFont(UiFont::system(10, QFont::Medium));
    m_teamButton->setIconSize(QSize(10, 10));
    m_teamButton->setFocusPolicy(Qt::NoFocus);
    PointingHandCursor::apply(m_teamButton);
    row->addWidget(m_teamButton);
    // Keeps the row's height while the button is hidden.
    setMinimumHeight(m_teamButton->sizeHint().height());

    connect(m_teamButton, &QPushButton::clicked, this, &SidebarBottomBar::toggleOrgChart);
    for (auto signal : {&AppState::sidebarTabChanged, &AppState::agentsChanged, &AppState::activePaneChanged})
        connect(&m_state, signal, this, &SidebarBottomBar::render);
    render();
}

void SidebarBottomBar::render()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_teamButton->setVisible(m_state.sidebarTab() == SidebarTab::Agents && !m_state.agents().isEmpty());
    const bool showingOrgChart = m_state.centerPane() == CenterPane::OrgChart;
    QColor fill = showingOrgChart ? palette().color(QPalette::Highlight) : AppColors::color(AppColors::AppSecondary, this);
    fill.setAlphaF(showingOrgChart ? 0.2 : fill.alphaF() * 0.12);
    const QColor text = showingOrgChart ? palette().color(QPalette::WindowText)
                                        : AppColors::color(AppColors::AppSecondary, this);
    m_teamButton->setText(l10n.text(QStringLiteral("Team"), QStringLiteral("チーム")));
    m_teamButton->setIcon(QIcon(SymbolIcon::tinted(QStringLiteral("rectangle.3.group"), text, 10, 2.0)));
    m_teamButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                               "border-radius: 5px; padding: 4px 8px; }")
                                    .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb)));
}

void SidebarBottomBar::toggleOrgChart()
{
    if (m_state.centerPane() == CenterPane::OrgChart) {
        m_state.setOrgChartTabOpen(false);
        m_state.setCenterPane(CenterPane::Terminal);
    } else {
        m_state.setOrgChartTabOpen(true);
        m_state.setCenterPane(CenterPane::OrgChart);
    }
}

void SidebarBottomBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        render();
}
