/*
 * Lays out a person icon, a name and a cross button on one line, and turns a click on the cross
 * into removeClicked with that name. Both symbols are pictures tinted in advance, so
 * applyColours() makes them at the end of construction and again whenever the palette changes.
 */
#include "SubAgentRow.h"

#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kIconSize = 10;
}  // namespace

SubAgentRow::SubAgentRow(const QString& name, QWidget* parent)
    : QWidget(parent), m_name(name), m_icon(new QLabel(this)), m_remove(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* label = new QLabel(name, this);
    label->setFont(UiFont::system(12));
    row->addWidget(m_icon);
    row->addWidget(label);
    // The stretch takes the spare width, which keeps the cross at the right edge however short the
    // name is.
    row->addStretch(1);
    m_remove->setAutoRaise(true);
    m_remove->setIconSize(QSize(kIconSize, kIconSize));
    m_remove->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    PointingHandCursor::apply(m_remove);
    row->addWidget(m_remove);
    connect(m_remove, &QToolButton::clicked, this, [this] { emit removeClicked(m_name); });
    applyColours();
}

void SubAgentRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void SubAgentRow::applyColours()
{
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    const qreal ratio = devicePixelRatioF();
    m_icon->setPixmap(SymbolIcon::tinted(QStringLiteral("person.crop.circle"), secondary, kIconSize, ratio));
    m_remove->setIcon(SymbolIcon::tinted(QStringLiteral("xmark.circle.fill"), secondary, kIconSize, ratio));
}
