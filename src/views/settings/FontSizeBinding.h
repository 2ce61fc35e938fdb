#pragma once

#include <QObject>

class QLabel;
class QSlider;

// Ties a slider and its value text to the "terminalFontSize" setting: the slider offers the whole
// sizes from 9 to 24 and stores each step at once; the text shows the stored size as a whole number
// with " pt". A size stored outside that range keeps its value, and its text, until the slider moves.
class FontSizeBinding : public QObject {
    Q_OBJECT
public:
    FontSizeBinding(QSlider* slider, QLabel* valueText, QObject* parent);

private:
    void showStoredSize();

    QSlider* m_slider;
    QLabel* m_valueText;
};
