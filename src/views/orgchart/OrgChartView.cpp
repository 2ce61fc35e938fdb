/*
 * Puts the chart together: the canvas and an empty page share a stacked layout, and a row of
 * buttons floats above both. Changes in the store lead to refreshModel(), which hands agents,
 * relations and filter to the model; the model's nodesChanged then picks the page.
 * refreshControls() runs beside it when the project or the global switch changes, since those also
 * affect the buttons and the empty text. Nothing reaches the model until the saved positions are
 * loaded.
 */
#include "OrgChartView.h"

#include "language/L10nEnvironment.h"
#include "OrgChartCanvas.h"
#include "OrgChartCapsuleButton.h"
#include "OrgChartModel.h"
#include "OrgChartState.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "creation/AICreationSheet.h"
#include "creation/NewAgentSheet.h"
#include "theme/AppColors.h"
#include "theme/ThemedBackground.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kControlsMargin = 16;

// open() returns at once, so the sheet must live on the heap; it deletes itself when closed and
// blocks just its parent window meanwhile.
void openSheet(QDialog* sheet)
{
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

}  // namespace

OrgChartView::OrgChartView(const Store& store, PaneID paneId, QWidget* parent)
    : QWidget(parent), m_store(store), m_paneId(paneId), m_model(new OrgChartModel(store.orgChart.positions(), this))
{
    m_canvas = new OrgChartCanvas(*m_model, store.sessionProcesses, store.sessionActions, store.catalogues,
                                  store.navigation, store.launcher, this);
    // Both pages come before buildControls(), which connects the zoom buttons to the canvas.
    m_emptyState = buildEmptyState();
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_canvas);
    m_pages->addWidget(m_emptyState);
    buildControls();

    connect(&m_store.catalogues, &Catalogues::agentsChanged, this, &OrgChartView::refreshModel);
    // The selected project decides the filter, so the chart's content, the switch's visibility and
    // the empty text all depend on it.
    connect(&m_store.scope, &WorkspaceScope::projectSelectionChanged, this, [this] {
        refreshModel();
        refreshControls();
    });
    connect(&m_store.orgChart, &OrgChartState::showGlobalAgentsChanged, this, [this](PaneID pane) {
        // The switch is kept per pane, and the signal is sent with the pane it concerns; a change
        // in another pane leaves this chart alone.
        if (pane != m_paneId)
            return;
        refreshModel();
        refreshControls();
    });
    // Makes up for the refreshes that were skipped while the positions were still loading.
    connect(&m_store.orgChart.positions(), &OrgChartPositions::loaded, this, &OrgChartView::refreshModel);
    connect(m_model, &OrgChartModel::nodesChanged, this, [this] {
        m_pages->setCurrentWidget(m_model->nodes().isEmpty() ? m_emptyState : static_cast<QWidget*>(m_canvas));
        // Switching pages raises the new page above its siblings, which would cover the floating
        // buttons.
        m_controls->raise();
    });
    // The empty page shows until nodesChanged reports cards. The first refresh comes last, when
    // the connections and widgets it relies on are in place.
    m_pages->setCurrentWidget(m_emptyState);
    retranslate();
    applyColours();
    refreshControls();
    refreshModel();
}

bool OrgChartView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_emptyState;
}

OrgChartFilter OrgChartView::filter() const
{
    return m_store.scope.projectSelection().isProject() ? OrgChartFilter::Project : OrgChartFilter::All;
}

QString OrgChartView::emptyDescription(OrgChartFilter filter)
{
    if (filter == OrgChartFilter::Project)
        return QStringLiteral("No agents in this project. Switch to \"All\" to see all agents.");
    return QStringLiteral("Create agents to see the organization chart.");
}

QWidget* OrgChartView::buildEmptyState()
{
    auto* page = new QWidget(this);
    ThemedBackground::install(page, &AppColors::themedSurface);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(10);
    // The icon and the description start out blank: applyColours() supplies the tinted pixmap and
    // refreshControls() the text for the current filter.
    m_emptyIcon = new QLabel(page);
    m_emptyTitle = new QLabel(QStringLiteral("No Agents"), page);
    m_emptyDescription = new QLabel(page);
    m_emptyTitle->setFont(UiFont::system(17, QFont::DemiBold));
    m_emptyDescription->setFont(UiFont::system(13));
    m_emptyDescription->setWordWrap(true);
    // Equal stretches above and below keep the labels in the vertical middle.
    column->addStretch(1);
    for (QLabel* label : {m_emptyIcon, m_emptyTitle, m_emptyDescription}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
    return page;
}

void OrgChartView::buildControls()
{
    // Parented to the view but not added to its layout, so placeControls() has to position it by
    // hand.
    m_controls = new QWidget(this);
    auto* row = new QHBoxLayout(m_controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_zoomOutButton = new OrgChartCapsuleButton(m_controls);
    m_zoomOutButton->setSymbol(QStringLiteral("minus"));
    m_zoomInButton = new OrgChartCapsuleButton(m_controls);
    m_zoomInButton->setSymbol(QStringLiteral("plus"));
    m_globalToggle = new OrgChartCapsuleButton(m_controls);
    m_globalToggle->setText(QStringLiteral("Global"));
    m_newAgentButton = new OrgChartCapsuleButton(m_controls);
    m_newAgentButton->setText(QStringLiteral("New Agent"));
    m_newAgentButton->setSymbol(QStringLiteral("plus"));
    m_newAgentButton->setFilled(true);
    m_newAgentMenu = new QMenu(m_newAgentButton);
    // With a menu set, pressing the button opens the menu, so no clicked handler is connected.
    // retranslate() fills in the entries.
    m_newAgentButton->setMenu(m_newAgentMenu);
    for (QWidget* control : {static_cast<QWidget*>(m_zoomOutButton), static_cast<QWidget*>(m_zoomInButton),
                             static_cast<QWidget*>(m_globalToggle), static_cast<QWidget*>(m_newAgentButton)})
        row->addWidget(control);

    connect(m_zoomOutButton, &QPushButton::clicked, m_canvas, &OrgChartCanvas::zoomOut);
    connect(m_zoomInButton, &QPushButton::clicked, m_canvas, &OrgChartCanvas::zoomIn);
    // The handler changes just the stored state; the button's look follows through
    // showGlobalAgentsChanged.
    connect(m_globalToggle, &QPushButton::clicked, this, [this] { m_store.orgChart.toggleShowGlobalAgents(m_paneId); });
}

void OrgChartView::refreshModel()
{
    // Updating now would lay the cards out without their saved positions. The loaded signal calls
    // this again.
    if (!m_store.orgChart.positions().isLoaded())
        return;
    m_model->update(m_store.catalogues.agents(), m_store.catalogues.agentRelations(), filter(),
                    m_store.orgChart.showGlobalAgents(m_paneId));
}

void OrgChartView::refreshControls()
{
    const bool globalOn = m_store.orgChart.showGlobalAgents(m_paneId);
    // The switch has a use only while a project is selected; in the "All" view it is hidden.
    m_globalToggle->setVisible(filter() == OrgChartFilter::Project);
    m_globalToggle->setFilled(globalOn);
    m_globalToggle->setSymbol(globalOn ? QStringLiteral("person.fill") : QStringLiteral("person"));
    m_emptyDescription->setText(emptyDescription(filter()));
    // Hiding the switch or changing its symbol alters the row's width, so the row is placed again.
    placeControls();
}

void OrgChartView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    // Runs again on each language change, so the old entries are removed first to keep them from
    // piling up.
    m_newAgentMenu->clear();
    m_newAgentMenu->addAction(SymbolIcon::get(QStringLiteral("sparkles")),
                              l10n.text(QStringLiteral("Create with AI"), QStringLiteral("AIで作成")), this,
                              &OrgChartView::presentAICreation);
    m_newAgentMenu->addAction(SymbolIcon::get(QStringLiteral("square.and.pencil")),
                              l10n.text(QStringLiteral("Create Manually"), QStringLiteral("手動で作成")), this,
                              &OrgChartView::presentNewAgent);
    m_zoomOutButton->setToolTip(l10n.text(QStringLiteral("Zoom Out"), QStringLiteral("縮小")));
    m_zoomInButton->setToolTip(l10n.text(QStringLiteral("Zoom In"), QStringLiteral("拡大")));
}

// The pixmap and the label's palette hold fixed colours, unlike the buttons, so they are made anew
// on each palette change.
void OrgChartView::applyColours()
{
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    m_emptyIcon->setPixmap(SymbolIcon::tinted(QStringLiteral("person.3"), secondary, 40, devicePixelRatioF()));
    QPalette muted = m_emptyDescription->palette();
    muted.setColor(QPalette::WindowText, secondary);
    m_emptyDescription->setPalette(muted);
}

void OrgChartView::placeControls()
{
    // The size is settled first because the position is counted from the right and bottom edges: a
    // row of 300 × 34 in a view of 800 × 600 goes to (484, 550).
    m_controls->adjustSize();
    m_controls->move(width() - m_controls->width() - kControlsMargin,
                     height() - m_controls->height() - kControlsMargin);
    m_controls->raise();
}

void OrgChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void OrgChartView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void OrgChartView::presentNewAgent()
{
    openSheet(new NewAgentSheet(m_store.scope, m_store.launcher, m_store.catalogues, this));
}

void OrgChartView::presentAICreation()
{
    openSheet(new AICreationSheet(m_store.scope, m_store.launcher, CreationType::Agent, this));
}
