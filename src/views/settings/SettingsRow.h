#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// A labelled line of a settings group: the label right-aligned in a column of fixed width, so the
// controls of every row start at the same place, then the controls at their natural size.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    // With `content`, the row holds it; more controls can follow through addWidget().
    explicit SettingsRow(const QString& label, QWidget* content = nullptr, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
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
