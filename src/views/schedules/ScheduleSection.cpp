/*
 * Stacks an upper-cased title label over a schedule list and passes a group to both. setGroup()
 * fills the label and the list's model, then has the rows repainted; render() alone is enough when
 * only what the rows paint has changed.
 */
#include "ScheduleSection.h"

#include "ScheduleListModel.h"
#include "ScheduleListView.h"
#include "theme/LiveLook.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QLabel>
#include <QVBoxLayout>

ScheduleSection::ScheduleSection(const ScheduleReader& schedules, ScheduleActions& scheduleActions,
                                 Catalogues& catalogues, Navigation& navigation, RuntimeClock& clock, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent)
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
    m_list = new ScheduleListView(schedules, scheduleActions, catalogues, navigation, clock, sidebar, this);
    column->addWidget(m_list);
}

void ScheduleSection::setGroup(const ScheduleGroup& group)
{
    m_header->setText(group.title.toUpper());
    m_list->listModel().setSchedules(group.schedules);
    render();
}

void ScheduleSection::render()
{
    // The rows are painted on the viewport, so updating the list widget itself would not redraw
    // them.
    m_list->viewport()->update();
}

QString ScheduleSection::title() const
{
    return m_header->text();
}
