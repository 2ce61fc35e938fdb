/*
 * Lays out a title above a content column that callers fill through content(), and paints a faint
 * rounded background. The title's secondary colour is stored in the label's own palette, so it has
 * to be set again whenever the card's palette changes.
 */
#include "InspectorCard.h"

#include "UiFont.h"
#include "theme/AppColors.h"
#include "theme/RoundedFill.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kCornerRadius = 8;

// Copies the label's palette and replaces only its text colour, computed for the reference
// widget's look at this moment.
void tint(QLabel* label, const QWidget* reference)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::color(AppColors::AppSecondary, reference));
    label->setPalette(palette);
}

}  // namespace

InspectorCard::InspectorCard(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    m_title = new QLabel(this);
    m_title->setFont(UiFont::system(10, QFont::Medium));
    column->addWidget(m_title);
    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    column->addLayout(m_content);
    setTitle(title);
    applyColours();
}

void InspectorCard::setTitle(const QString& title)
{
    m_title->setText(title.toUpper());
}

// The caption and the control end up as children of the returned widget, because its layout
// reparents what is added. The caller still has to place that widget in a layout.
QWidget* InspectorCard::field(const QString& label, QWidget* control, QWidget* parent)
{
    auto* field = new QWidget(parent);
    auto* column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* caption = new QLabel(label, field);
    caption->setObjectName(QStringLiteral("fieldLabel"));
    caption->setFont(UiFont::system(10));
    tint(caption, parent);
    column->addWidget(caption);
    column->addWidget(control);
    return field;
}

void InspectorCard::paintEvent(QPaintEvent*)
{
    // The faintest fill of the text colour, as the system's fifth fill level is.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.05);
    RoundedFill::paint(*this, fill, kCornerRadius);
}

void InspectorCard::applyColours()
{
    tint(m_title, this);
}

void InspectorCard::changeEvent(QEvent* event)
{
    // Recolouring changes the palette of the child label only, so it does not send this card
    // another palette change.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
