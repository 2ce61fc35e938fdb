#pragma once

#include "lists/CatalogueListRow.h"

#include <QStyledItemDelegate>

#include <functional>
#include <optional>

// Paints the rows of the Agents and Skills tabs (see CatalogueListRow), reading the colours from the
// view's palette at paint time so that they follow the appearance. Also says where a header's buttons
// are, for the view to take their clicks.
class CatalogueListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `pulseOpacity` gives the opacity of a running agent's state symbol at the moment of painting.
    explicit CatalogueListDelegate(std::function<qreal()> pulseOpacity, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What a row takes up, gaps included, at the given width.
    static int height(const CatalogueListRow& row, int width);
    // Where `button` of a header drawn in `rowRect` sits; empty when the header has no such button.
    static QRect buttonRect(const CatalogueListRow& row, const QRect& rowRect, CatalogueListRow::Button button);
    // The header button under `position`, if any.
    static std::optional<CatalogueListRow::Button> buttonAt(const CatalogueListRow& row, const QRect& rowRect,
                                                           const QPoint& position);
    // Where an agent row drawn in `rowRect` draws its state symbol, the only part a pulse changes.
    static QRect statusIconRect(const CatalogueListRow& row, const QRect& rowRect);
    // The part of `rowRect` the row draws on (gaps and the list's margins left out).
    static QRect contentRect(const CatalogueListRow& row, const QRect& rowRect);
    // The row drawn alone on a pixmap, as a drag shows it.
    static QPixmap render(const CatalogueListRow& row, const QWidget* view, int width);

private:
    static void paintRow(QPainter& painter, const CatalogueListRow& row, const QRect& rowRect, const QWidget* view,
                         qreal pulseOpacity);

    std::function<qreal()> m_pulseOpacity;
};
