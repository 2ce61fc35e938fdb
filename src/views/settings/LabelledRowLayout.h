#pragma once

#include <QLayout>

class QLabel;

// Lays a label and the controls that go with it side by side, the label in a column of its own width;
// when the controls' least width does not fit beside the label, the controls go under it instead, so a
// narrow pane or a long translation wraps the row rather than pushing it out sideways.
class LabelledRowLayout : public QLayout {
public:
    LabelledRowLayout(QLabel* label, QLayout* controls, int spacing, QWidget* parent);
    ~LabelledRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

    // Whether the controls go under the label in a row `width` wide.
    bool stacksAt(int width) const;

private:
    int labelWidth() const;
    int labelHeight(int width) const;
    int controlsHeight(int width) const;

    QLabel* m_labelWidget;
    QLayoutItem* m_label;
    QLayoutItem* m_controls;
    Qt::Alignment m_besideAlignment;
};
