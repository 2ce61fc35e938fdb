#include "ScheduleSection.h"

#include "sidebar/ItemReorderDropDelegate.h"
#include "ScheduleRowView.h"
#include "sidebar/SidebarReorderLists.h"
#include "theme/LiveLook.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QLabel>
#include <QVBoxLayout>

ScheduleSection::ScheduleSection(ScheduleState& schedules, Catalogues& catalogues, Navigation& navigation,
                                 RuntimeClock& clock, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent),
      m_schedules(schedules),
      m_catalogues(catalogues),
      m_navigation(navigation),
      m_clock(clock),
      m_sidebar(sidebar)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_header = new QLabel(this);
    m_header->setTextFormat(Qt::PlainText);
    m_header->setFont(UiFont::system(10, QFont::Medium));
    m_header->setContentsMargins(2, 0, 2, 0);
    LiveLook::textColor(m_header, AppColors::AppSecondary);
    column->addWidget(m_header);
    m_rows.layout()->setSpacing(2);
    column->addLayout(m_rows.layout());
}

void ScheduleSection::setGroup(const ScheduleGroup& group)
{
    m_header->setText(group.title.toUpper());
    QList<QUuid> ids;
    for (const AgentSchedule& schedule : group.schedules)
        ids.append(schedule.id);
    const QList<ScheduleRowView*> rows = m_rows.sync(ids, [this](const QUuid& id) {
        auto* row = new ScheduleRowView(m_schedules, m_catalogues, m_navigation, m_clock, m_sidebar, this);
        ItemReorderDropDelegate::install(row, id, SidebarReorderLists::schedules(m_schedules, m_sidebar));
        return row;
    });
    for (int index = 0; index < rows.size(); ++index)
        rows.at(index)->setSchedule(group.schedules.at(index));
    render();
}

void ScheduleSection::render()
{
    for (ScheduleRowView* row : m_rows.shown())
        row->update();
}

QString ScheduleSection::title() const
{
    return m_header->text();
}

QList<ScheduleRowView*> ScheduleSection::rows() const
{
    return m_rows.shown();
}
