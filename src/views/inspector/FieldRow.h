#pragma once

#include <QWidget>

class QLabel;

// A labelled control of the inspector: a small secondary label over the control.
class FieldRow : public QWidget {
    Q_OBJECT
public:
    FieldRow(QWidget* control, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const;
    QWidget* control() const { return m_control; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QLabel* m_label;
    QWidget* m_control;
};
