#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// A titled card of the inspector column: the title in small capitals above its content, on a faint
// rounded fill.
class InspectorCard : public QWidget {
    Q_OBJECT
public:
    InspectorCard(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QLabel* titleLabel() const { return m_title; }
    QVBoxLayout* content() const { return m_content; }

    // A small label above a control, as the cards lay out their fields.
    static QWidget* field(const QString& label, QWidget* control, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QLabel* m_title;
    QVBoxLayout* m_content;
};
