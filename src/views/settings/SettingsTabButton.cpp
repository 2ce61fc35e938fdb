/*
 * Draws one entry of the tab column and reports clicks on it, without selecting itself: the owner
 * answers clicked() by calling setSelected(). The selection state decides both the colours of
 * symbol and text, set in applyColours(), and the background, drawn in paintEvent(). The label
 * stays empty until setLabel() is called.
 */
#include "SettingsTabButton.h"

#include "controls/PointingHandCursor.h"
#include "SettingsMetrics.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/RoundedFill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Used both for painting the background and for choosing an accent that is readable on it, so the
// two always agree.
constexpr qreal kSelectedOpacity = 0.12;

}  // namespace

SettingsTabButton::SettingsTabButton(SettingsTab tab, QWidget* parent)
    : QWidget(parent), m_tab(tab), m_symbol(new QLabel(this)), m_label(new QLabel(this))
{
    PointingHandCursor::apply(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);
    // A fixed width makes the names start at the same place however wide each symbol is.
    m_symbol->setFixedWidth(20);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_label->setFont(UiFont::system(SettingsMetrics::bodyFontSize));
    row->addWidget(m_symbol);
    row->addWidget(m_label, 1);
    applyColours();
}

void SettingsTabButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Reads m_selected, so it has to follow the assignment. The update() after it repaints this
    // widget's own background, which the child labels do not cover.
    applyColours();
    update();
}

void SettingsTabButton::setLabel(const QString& label)
{
    m_label->setText(label);
}

QString SettingsTabButton::label() const
{
    return m_label->text();
}

void SettingsTabButton::applyColours()
{
    // The accent is deepened where it would not stand out from the selection's fill under it.
    const QColor accent = AppColors::readable(palette().color(QPalette::Highlight), palette(), ColorContrast::kIcon,
                                              {RoundedFill::highlight(*this, kSelectedOpacity)});
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    // The tint is baked into the pixmap, so the symbol has to be rendered again for every change
    // of selection or palette. It is rendered for the screen's pixel ratio at this moment.
    m_symbol->setPixmap(SymbolIcon::tinted(symbolName(m_tab), m_selected ? accent : secondary, 15, devicePixelRatioF()));
    TextColor::apply(m_label, m_selected ? palette().color(QPalette::WindowText) : secondary);
}

void SettingsTabButton::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    RoundedFill::paint(*this, RoundedFill::highlight(*this, kSelectedOpacity), 6);
}

void SettingsTabButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The release arrives here even when the pointer has left since the press, so letting go
    // outside the button cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked();
}

void SettingsTabButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
