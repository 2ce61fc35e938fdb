#pragma once

#include <QStyledItemDelegate>

#include <functional>
#include <optional>

// Paints a row of the cloud section's list (CloudTriggerListModel): a status dot (green when on), the
// cloud symbol, the name, the schedule in words with a short model badge, and "Disabled" at the right
// edge when the trigger is off; the selected row is tinted, a hovered one is drawn as any other.
// Colours and the language are read from the list at paint time.
class CloudTriggerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `isSelected` tells whether a row is the highlighted one.
    explicit CloudTriggerRowDelegate(std::function<bool(const QModelIndex&)> isSelected, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A row's height, without the gap below it.
    static int rowHeight();
    // "Disabled" in the list's language while the trigger is off.
    static std::optional<QString> disabledText(bool enabled, const QWidget* view);

private:
    std::function<bool(const QModelIndex&)> m_isSelected;
};
