/*
 * Places one or two panes and the divider between them by hand, without a Qt layout. The panes
 * state decides whether the second pane exists, and syncSecondaryPane creates or deletes it to
 * match. A divider drag sets a live fraction that overrides the stored setting until the button is
 * released. Splits, drags, resizes and setting changes all end in relayout, which reads whichever
 * fraction applies.
 */
#include "panes/CenterPaneArea.h"

#include "PanesState.h"
#include "panes/PaneContainer.h"
#include "panes/PaneDivider.h"
#include "panes/SplitPaneLayout.h"
#include "ViewSettingKeys.h"
#include "panes/TerminalTabView.h"

CenterPaneArea::CenterPaneArea(const Store& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    m_primary = makePane(PaneID::Primary);
    m_divider = new PaneDivider(this);
    m_divider->currentFraction = [this] { return fraction(); };
    m_divider->onChanged = [this](double dx, double startFraction) {
        // No value means the split would move by less than a pixel, so the layout is left alone.
        if (const auto live = PaneDivider::nextLiveFraction(startFraction, dx, usableWidth(), m_liveFraction)) {
            m_liveFraction = live;
            relayout();
        }
    };
    m_divider->onEnded = [this] {
        // The setting is written before the live value is dropped, so fraction() falls back to the
        // new position and not to the old one. A press and release without a move has no live
        // value and writes nothing.
        if (m_liveFraction)
            Settings::shared().setValue(ViewSettingKeys::secondaryPaneFraction, *m_liveFraction);
        m_liveFraction.reset();
        relayout();
    };
    connect(&store.panes, &PanesState::secondaryPaneChanged, this, &CenterPaneArea::syncSecondaryPane);
    Settings::shared().observe(QLatin1String(ViewSettingKeys::secondaryPaneFraction.name), this, [this] { relayout(); });
    // The state may already be split at this point, and without a split this call hides the
    // divider.
    syncSecondaryPane();
}

TerminalTabView* CenterPaneArea::paneView(PaneID paneId) const
{
    PaneContainer* container = paneContainer(paneId);
    return container ? container->paneView() : nullptr;
}

PaneContainer* CenterPaneArea::paneContainer(PaneID paneId) const
{
    return paneId == PaneID::Primary ? m_primary : m_secondary;
}

double CenterPaneArea::fraction() const
{
    return m_liveFraction.value_or(Settings::shared().value(ViewSettingKeys::secondaryPaneFraction));
}

PaneContainer* CenterPaneArea::makePane(PaneID paneId)
{
    auto* container = new PaneContainer(m_store, paneId, this);
    connect(container->paneView(), &TerminalTabView::startAgentRequested, this, &CenterPaneArea::startAgentRequested);
    connect(container->paneView(), &TerminalTabView::resumeSessionRequested, this,
            &CenterPaneArea::resumeSessionRequested);
    return container;
}

void CenterPaneArea::syncSecondaryPane()
{
    const bool split = m_store.panes.secondaryPane().has_value();
    if (split && !m_secondary) {
        m_secondary = makePane(PaneID::Secondary);
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_secondary->show();
    } else if (!split && m_secondary) {
        // Its view state goes with it; the terminals it showed return to the process manager.
        delete m_secondary;
        // relayout and paneContainer go by this pointer, so it must be cleared before the layout
        // below.
        m_secondary = nullptr;
    }
    m_divider->setVisible(split);
    relayout();
}

int CenterPaneArea::usableWidth() const
{
    // At least 1, even while the area is narrower than the divider.
    return qMax(width() - PaneDivider::kWidth, 1);
}

void CenterPaneArea::relayout()
{
    if (!m_secondary) {
        m_primary->setGeometry(rect());
        return;
    }
    const auto [primary, divider, secondary] = SplitPaneLayout {fraction(), PaneDivider::kWidth}.place(rect());
    m_primary->setGeometry(primary);
    m_divider->setGeometry(divider);
    m_secondary->setGeometry(secondary);
}

void CenterPaneArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}
