/*
 * Draws a rounded panel with a title line above a content column that the owner fills through
 * contentLayout. The title's colour is stored in its palette and renewed on a palette change,
 * while the background is worked out at each paint.
 */
#include "InspectorCard.h"

#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/FillStyle.h"
#include "theme/RoundedFill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr qreal kCornerRadius = 8;
}  // namespace

// The header and content layouts start without a parent; addLayout hands them to the column, which
// then owns them.
InspectorCard::InspectorCard(QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_header(new QHBoxLayout), m_content(new QVBoxLayout)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    m_title->setFont(UiFont::system(10, QFont::Medium));
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->setSpacing(6);
    m_header->addWidget(m_title);
    column->addLayout(m_header);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    column->addLayout(m_content);
    applyColours();
}

void InspectorCard::setTitle(const QString& title)
{
    // The capitals are stored, so shownTitle returns "CONFIGURATION" for "Configuration". Japanese
    // titles pass through unchanged.
    m_title->setText(title.toUpper());
}

QString InspectorCard::shownTitle() const
{
    return m_title->text();
}

void InspectorCard::paintEvent(QPaintEvent*)
{
    // Reads the current palette each time, so a theme change needs no stored fill to be updated.
    RoundedFill::paint(*this, FillStyle::color(FillStyle::Quinary, palette()), kCornerRadius);
}

void InspectorCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void InspectorCard::applyColours()
{
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, AppColors::color(AppColors::AppSecondary, this));
    m_title->setPalette(palette);
}
