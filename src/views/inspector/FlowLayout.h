#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>

// Places its items left to right at their ideal sizes and starts a new line when the next item would
// pass the right edge; the lines are top-aligned and `spacing` apart, as are the items on a line.
// Nothing is cached: every request measures the items again.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    struct Arrangement {
        // The space the items need. Its width is the end of the widest line plus one gap.
        QSize size;
        // Each item's top-left corner, relative to the layout's area, in item order.
        QList<QPoint> offsets;
    };

    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // Items of `sizes` in a width of `availableWidth`, or on one line without a width. The first item
    // of a line never wraps, however wide it is.
    static Arrangement arrange(const QList<QSize>& sizes, std::optional<int> availableWidth, int spacing);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int spacing() const;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSize> itemSizes() const;

    int m_spacing;
    QList<QLayoutItem*> m_items;
};
