/*
 * Builds a card out of a heading and a chart widget handed in by the caller, then paints its own
 * background behind both. The constructor fixes the heading's text; paintEvent() reads the fill
 * from the palette each time, so nothing about the background is cached.
 */
#include "ChartSection.h"

#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/RoundedFill.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 12;
constexpr int kSpacing = 10;
constexpr qreal kCornerRadius = 8;
// The faintest fill of the text colour, as cards on a sheet use.
constexpr qreal kFillOpacity = 0.05;

}  // namespace

ChartSection::ChartSection(const QString& title, QWidget* chart, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kSpacing);
    auto* heading = new QLabel(title.toUpper(), this);
    heading->setFont(UiFont::system(11, QFont::Medium));
    LiveLook::textColor(heading, AppColors::AppSecondary);
    layout->addWidget(heading);
    // The section becomes the chart's parent and so deletes it; a null chart is not allowed here.
    chart->setParent(this);
    layout->addWidget(chart);
}

void ChartSection::paintEvent(QPaintEvent* /*event*/)
{
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(kFillOpacity);
    RoundedFill::paint(*this, fill, kCornerRadius);
}
