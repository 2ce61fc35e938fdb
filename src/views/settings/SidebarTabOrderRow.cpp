/*
 * Builds the line from four labels in one horizontal layout and turns a left press followed by
 * enough movement into a dragRequested signal; the drag itself is run by whoever is connected. The
 * owner calls setPlace when the order changes and setDragged around a drag. Colours depend on
 * m_shown and on the palette, so setPlace and a palette change both end in applyColours.
 */
#include "SidebarTabOrderRow.h"

#include "SettingsMetrics.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "lists/SidebarTabPicker.h"
#include "theme/AppColors.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

SidebarTabOrderRow::SidebarTabOrderRow(SidebarTab tab, const QString& label, QWidget* parent)
    : QWidget(parent),
      m_tab(tab),
      m_handle(new QLabel(this)),
      m_symbol(new QLabel(this)),
      m_label(new QLabel(label, this)),
      m_number(new QLabel(this)),
      m_opacity(new QGraphicsOpacityEffect(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    m_handle->setFixedWidth(14);
    m_handle->setAlignment(Qt::AlignCenter);
    m_symbol->setFixedWidth(20);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_label->setFont(UiFont::system(SettingsMetrics::bodyFontSize));
    m_number->setFont(UiFont::monospaced(10, QFont::Medium));
    row->addWidget(m_handle);
    row->addWidget(m_symbol);
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(m_number);
    m_opacity->setOpacity(1.0);
    // The effect is enabled only during a drag, and its enabled flag is also the state isDragged
    // returns, so nothing else may toggle it.
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    applyColours();
}

void SidebarTabOrderRow::setPlace(int place, int shownCount)
{
    // With four shown places, place 3 gives the number 4, while place 4 gives an empty text and
    // the faint colour.
    m_shown = place < shownCount;
    m_number->setText(m_shown ? QString::number(place + 1) : QString());
    applyColours();
}

QString SidebarTabOrderRow::numberText() const
{
    return m_number->text();
}

void SidebarTabOrderRow::setDragged(bool dragged)
{
    m_opacity->setOpacity(dragged ? 0.4 : 1.0);
    m_opacity->setEnabled(dragged);
}

bool SidebarTabOrderRow::isDragged() const
{
    return m_opacity->isEnabled();
}

void SidebarTabOrderRow::applyColours()
{
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, this);
    const QColor main = m_shown ? palette().color(QPalette::WindowText) : tertiary;
    m_handle->setPixmap(SymbolIcon::tinted(QStringLiteral("line.3.horizontal"), tertiary, 11, devicePixelRatioF()));
    m_symbol->setPixmap(SymbolIcon::tinted(SidebarTabPicker::tabSymbol(m_tab), main, 15, devicePixelRatioF()));
    TextColor::apply(m_label, main);
    TextColor::apply(m_number, tertiary);
}

void SidebarTabOrderRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPosition = event->pos();
}

void SidebarTabOrderRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->pos() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the signal, because a connected slot may run the whole drag before emit
    // returns; each press gives at most one request.
    m_pressed = false;
    emit dragRequested();
}

void SidebarTabOrderRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The symbols are pixmaps tinted when they are made, so a new palette needs new ones.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
