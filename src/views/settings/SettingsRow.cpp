#include "SettingsRow.h"

#include "LabelledRowLayout.h"
#include "SecondaryTextLabel.h"
#include "SettingsMetrics.h"
#include "theme/UiFont.h"

#include <QHBoxLayout>

SettingsRow::SettingsRow(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent), m_label(label), m_labelWidget(new SecondaryTextLabel(QString(), this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_labelWidget->setFont(UiFont::system(SettingsMetrics::bodyFontSize));
    m_labelWidget->setFixedWidth(SettingsMetrics::rowLabelWidth);
    m_labelWidget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A label longer than its column goes on over a second line rather than being cut.
    m_labelWidget->setWordWrap(true);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(SettingsMetrics::rowSpacing);
    m_row->addStretch(1);
    new LabelledRowLayout(m_labelWidget, m_row, SettingsMetrics::rowSpacing, this);
    if (content)
        addWidget(content);
    showLabel();
}

void SettingsRow::addWidget(QWidget* widget)
{
    // Before the closing stretch, so the controls stay at their natural size on the left.
    m_row->insertWidget(m_row->count() - 1, widget);
}

void SettingsRow::setLabel(const QString& label)
{
    m_label = label;
    showLabel();
}

void SettingsRow::showLabel()
{
    m_labelWidget->setText(m_label);
}

void SettingsRow::letGrow(QWidget* control)
{
    // Far above the closing stretch's, so the control fills up to its maximum before the stretch gets any.
    m_row->setStretchFactor(control, 1000);
}
