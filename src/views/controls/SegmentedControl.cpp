#include "controls/SegmentedControl.h"

#include "theme/TextColor.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

SegmentedControl::SegmentedControl(int width, QWidget* parent)
    : QWidget(parent), m_width(width), m_row(new QHBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(width);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
}

void SegmentedControl::setOptions(const QList<Option>& options)
{
    m_options = options;
    qDeleteAll(m_segments);
    m_segments.clear();
    for (const Option& option : options) {
        auto* segment = new QPushButton(option.label, this);
        segment->setCheckable(true);
        segment->setFocusPolicy(Qt::TabFocus);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString value = option.value;
        connect(segment, &QPushButton::clicked, this, [this, value] {
            m_value = value;
            showValue();
            emit activated(value);
        });
        m_row->addWidget(segment);
        m_segments.append(segment);
    }
    applyStyle();
    showValue();
    // The width asked for at most, unless the labels need more; in a narrow row it gives way down to
    // what the labels need, and never cuts one.
    const int least = m_row->sizeHint().width();
    setMinimumWidth(least);
    setMaximumWidth(std::max(m_width, least));
    updateGeometry();
}

QSize SegmentedControl::sizeHint() const
{
    return {std::max(m_width, minimumWidth()), QWidget::sizeHint().height()};
}

void SegmentedControl::applyStyle()
{
    // One strip with rounded ends; the segment that is on takes the accent colour.
    const QPalette& colours = palette();
    const QString border = AppColors::color(AppColors::AppBorder, this).name(QColor::HexArgb);
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool first = i == 0;
        const bool last = i == m_segments.size() - 1;
        // The text colour is the segment's palette (showValue), so what is drawn is what it reports.
        m_segments[i]->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: 1px solid %2; %3 padding: 3px 6px;"
                           " border-top-left-radius: %4; border-bottom-left-radius: %4;"
                           " border-top-right-radius: %5; border-bottom-right-radius: %5; }"
                           " QPushButton:checked { background: %6; }")
                .arg(colours.color(QPalette::Button).name(), border,
                     first ? QString() : QStringLiteral("border-left: none;"), first ? QStringLiteral("5px") : QStringLiteral("0"),
                     last ? QStringLiteral("5px") : QStringLiteral("0"), onFill().name()));
    }
}

QColor SegmentedControl::onFill() const
{
    // The segment that is on tells itself from the others at 3:1 at least, in every appearance.
    const QPalette& colours = palette();
    return ColorContrast::readable(colours.color(QPalette::Highlight), colours.color(QPalette::Button),
                                   ColorContrast::kIcon);
}

void SegmentedControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyStyle();
        showValue();
    }
}

void SegmentedControl::setValue(const QString& value)
{
    m_value = value;
    showValue();
}

std::optional<QString> SegmentedControl::value() const
{
    for (const Option& option : m_options) {
        if (option.value == m_value)
            return m_value;
    }
    return std::nullopt;
}

void SegmentedControl::showValue()
{
    // The segment that is on reads on the accent fill, the others on the button face.
    const QPalette& colours = palette();
    const QColor on = ColorContrast::readable(colours.color(QPalette::HighlightedText), onFill(), ColorContrast::kText);
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool checked = m_options[i].value == m_value;
        m_segments[i]->setChecked(checked);
        TextColor::apply(m_segments[i], checked ? on : colours.color(QPalette::ButtonText));
    }
}
