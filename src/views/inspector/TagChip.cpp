/*
 * Shows a text on a rounded fill, with an optional cross whose click is passed on as
 * removeClicked, without text or position. The label is the only store of the text. The fill is
 * looked up in the palette at each paint, while the cross is a ready-tinted icon that
 * applyColours() has to renew when the palette changes.
 */
#include "TagChip.h"

#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/FillStyle.h"
#include "theme/RoundedFill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kCrossSize = 7;
constexpr qreal kCornerRadius = 4;
}  // namespace

TagChip::TagChip(const QString& text, bool removable, QWidget* parent) : QWidget(parent), m_label(new QLabel(text, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 3, 7, 3);
    row->setSpacing(4);
    m_label->setFont(UiFont::system(11));
    row->addWidget(m_label);
    // Without a cross m_removeButton stays null, which removeButton() hands out and applyColours()
    // checks for.
    if (removable) {
        m_removeButton = new QToolButton(this);
        m_removeButton->setAutoRaise(true);
        m_removeButton->setIconSize(QSize(kCrossSize, kCrossSize));
        m_removeButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
        PointingHandCursor::apply(m_removeButton);
        connect(m_removeButton, &QToolButton::clicked, this, &TagChip::removeClicked);
        row->addWidget(m_removeButton);
    }
    // Comes after the button exists, as this call gives the cross its first icon.
    applyColours();
}

QString TagChip::text() const
{
    return m_label->text();
}

void TagChip::paintEvent(QPaintEvent*)
{
    RoundedFill::paint(*this, FillStyle::color(FillStyle::Tertiary, palette()), kCornerRadius);
}

void TagChip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void TagChip::applyColours()
{
    if (m_removeButton)
        m_removeButton->setIcon(SymbolIcon::tinted(QStringLiteral("xmark"),
                                                   AppColors::color(AppColors::AppSecondary, this), kCrossSize,
                                                   devicePixelRatioF()));
}
