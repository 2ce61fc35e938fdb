/*
 * Shows a list of options as a row of joined buttons with the one for the current value checked. A
 * click and setValue() both store m_value and let showValue() derive the checked states from it;
 * only a click emits activated().
 */
#include "SegmentedControl.h"


#include <QHBoxLayout>
#include <QPushButton>

SegmentedControl::SegmentedControl(int width, QWidget* parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    setFixedWidth(width);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
}

void SegmentedControl::setOptions(const QList<Option>& options)
{
    m_options = options;
    // Deleting a button also takes it out of the row's layout, so only the list of pointers is
    // left to clear.
    qDeleteAll(m_segments);
    m_segments.clear();
    for (const Option& option : options) {
        auto* segment = new QPushButton(option.label, this);
        segment->setCheckable(true);
        segment->setFocusPolicy(Qt::TabFocus);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString value = option.value;
        // A click toggles a checkable button, so clicking the checked segment would uncheck it;
        // showValue() checks it again. activated() is emitted for such a repeated click too.
        connect(segment, &QPushButton::clicked, this, [this, value] {
            m_value = value;
            showValue();
            emit activated(value);
        });
        m_row->addWidget(segment);
        m_segments.append(segment);
    }
    showValue();
}

void SegmentedControl::setValue(const QString& value)
{
    m_value = value;
    showValue();
}

std::optional<QString> SegmentedControl::value() const
{
    // A value that matches no option is kept in m_value but reported as none; it counts once
    // setOptions() brings a matching option.
    for (const Option& option : m_options) {
        if (option.value == m_value)
            return m_value;
    }
    return std::nullopt;
}

void SegmentedControl::showValue()
{
    // Segments and options share their indexes, which setOptions() ensures by filling both from
    // the same list.
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setChecked(m_options[i].value == m_value);
}
