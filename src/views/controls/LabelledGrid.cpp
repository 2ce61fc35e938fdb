/*
 * Fills a two-column grid from the top, with m_rows as the next free row. The grid is created
 * without a parent, so the caller has to place it in a layout or on a widget.
 */
#include "controls/LabelledGrid.h"

#include <QGridLayout>
#include <QLabel>

LabelledGrid::LabelledGrid(QWidget* owner, int labelWidth, Qt::Alignment labelAlignment)
    : m_owner(owner), m_grid(new QGridLayout), m_labelAlignment(labelAlignment)
{
    m_grid->setVerticalSpacing(12);
    m_grid->setHorizontalSpacing(10);
    m_grid->setColumnMinimumWidth(0, labelWidth);
    m_grid->setColumnStretch(1, 1);
}

QLabel* LabelledGrid::addRow(const QString& label, QWidget* field)
{
    auto* text = new QLabel(label, m_owner);
    m_grid->addWidget(text, m_rows, 0, m_labelAlignment);
    m_grid->addWidget(field, m_rows, 1);
    ++m_rows;
    return text;
}
