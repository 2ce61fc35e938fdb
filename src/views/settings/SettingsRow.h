#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// A labelled line of a settings group: the label right-aligned in a column of fixed width, so the
// controls of every row start at the same place, then the controls at their natural size (or, for a
// control let grow, as wide as the row allows up to its maximum). A row too narrow for its controls
// beside the label puts them under it.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    // With `content`, the row holds it; more controls can follow through addWidget().
    explicit SettingsRow(const QString& label, QWidget* content = nullptr, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    // Lets a control of the row, given a minimum and a maximum width, take what the row has up to its
    // maximum: the row gives it up first when narrow, before anything is cut.
    void letGrow(QWidget* control);
    void setLabel(const QString& label);
    // The label as given; it is shown whole, over more lines when it does not fit its column.
    QString label() const { return m_label; }
    QLabel* labelWidget() const { return m_labelWidget; }

private:
    void showLabel();

    QString m_label;
    QLabel* m_labelWidget;
    QHBoxLayout* m_row;
};
