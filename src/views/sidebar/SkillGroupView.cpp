/*
 * Shows one titled group of skill rows and keeps it in step with the SkillGroup handed to
 * setGroup. The group is stored first, since both applyTexts and the factory that makes rows read
 * m_group; the rows are then synced by skill id and refreshed one by one. Clicks on the statistics
 * and new-skill buttons and delete requests from rows leave as signals for the owner to act on,
 * while reload calls the AppState directly.
 */
#include "SkillGroupView.h"

#include "AppState.h"
#include "L10nEnvironment.h"
#include "PointingHandCursor.h"
#include "ReloadButton.h"
#include "SectionPlaceholder.h"
#include "SkillRowView.h"
#include "SymbolIcon.h"
#include "UiFont.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton* headerIconButton(const QString& symbol, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(SymbolIcon::get(symbol));
    button->setIconSize(QSize(12, 12));
    button->setFixedSize(ReloadButton::side, ReloadButton::side);
    button->setAutoRaise(true);
    PointingHandCursor::apply(button);
    return button;
}

}  // namespace

SkillGroupView::SkillGroupView(AppState& state, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_state(state), m_sidebar(sidebar)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setFont(UiFont::system(10, QFont::Medium));
    m_title->setContentsMargins(2, 0, 2, 0);
    header->addWidget(m_title);
    header->addStretch(1);
    m_usageStats = headerIconButton(QStringLiteral("chart.bar.xaxis"), this);
    header->addWidget(m_usageStats);
    m_reload = new ReloadButton([&state] { state.reloadSkills(); }, this);
    header->addWidget(m_reload);
    m_newSkill = headerIconButton(QStringLiteral("plus"), this);
    header->addWidget(m_newSkill);
    column->addLayout(header);

    m_placeholder = new SectionPlaceholder(QString(), this);
    column->addWidget(m_placeholder);
    m_rows.layout()->setSpacing(2);
    column->addLayout(m_rows.layout());

    connect(m_usageStats, &QToolButton::clicked, this, &SkillGroupView::usageStatsRequested);
    // The button itself travels with the signal, so the receiver can open the menu beside it.
    connect(m_newSkill, &QToolButton::clicked, this, [this] { emit newSkillMenuRequested(m_newSkill); });
    applyTexts();
}

void SkillGroupView::setGroup(const SkillGroup& group)
{
    m_group = group;
    applyTexts();
    for (QWidget* button : {static_cast<QWidget*>(m_usageStats), static_cast<QWidget*>(m_reload),
                            static_cast<QWidget*>(m_newSkill)})
        button->setVisible(group.showsButtons);
    m_placeholder->setVisible(group.skills.isEmpty());

    QList<QUuid> ids;
    for (const Skill& skill : group.skills)
        ids << skill.id;
    const QList<SkillRowView*> rows = m_rows.sync(ids, [this](const QUuid& id) {
        // The ids passed to sync come from the same group that m_group was just set from, so the
        // search finds an entry and listed can be dereferenced.
        const auto listed = std::find_if(m_group.skills.cbegin(), m_group.skills.cend(),
                                         [&id](const Skill& skill) { return skill.id == id; });
        auto* row = new SkillRowView(m_state, m_sidebar, *listed, this);
        connect(row, &SkillRowView::deleteRequested, this, &SkillGroupView::deleteRequested);
        return row;
    });
    // A row kept from an earlier sync still holds its old skill, so each one is given the current
    // data. The pairing by index relies on sync returning rows in the order of ids. The explicit
    // update() repaints the selection highlight, which depends on the panes' state and not on the
    // skill.
    for (int index = 0; index < rows.size(); ++index) {
        rows[index]->setSkill(group.skills[index]);
        rows[index]->update();
    }
}

void SkillGroupView::applyTexts()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_title->setText(m_group.title.toUpper());
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, AppColors::color(AppColors::AppSecondary, this));
    m_title->setPalette(titlePalette);
    m_placeholder->setText(l10n.text(QStringLiteral("No skills"), QStringLiteral("スキルはありません")));
}

void SkillGroupView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // applyTexts sets the palette of the title label, not of this widget, so it does not bring
    // another PaletteChange here.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        applyTexts();
}
