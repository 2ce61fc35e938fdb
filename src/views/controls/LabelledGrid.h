#pragma once

#include <Qt>

class QGridLayout;
class QLabel;
class QString;
class QWidget;

// A form's rows on a grid: each label in the first column, aligned to the right, at least
// `labelWidth` wide; each field beside it, taking the rest of the width.
class LabelledGrid {
public:
    LabelledGrid(QWidget* owner, int labelWidth, Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter);

    QGridLayout* layout() const { return m_grid; }
    // Adds a row; the label belongs to the owner.
    QLabel* addRow(const QString& label, QWidget* field);

private:
    QWidget* m_owner;
    QGridLayout* m_grid;
    Qt::Alignment m_labelAlignment;
    int m_rows = 0;
};
