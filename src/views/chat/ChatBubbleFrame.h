#pragma once

#include <QWidget>

#include <functional>

// A speech bubble's background: a rounded rectangle (radius 16 unless set) filled with a colour asked for at
// each paint, with an optional hairline.
class ChatBubbleFrame : public QWidget {
    Q_OBJECT

public:
    using Colour = std::function<QColor(const QWidget&)>;

    // `border` empty: no outline.
    ChatBubbleFrame(Colour fill, Colour border, QWidget* parent = nullptr);

    // Other rounded chrome of the chat (the message field, attachment chips) draws the same way.
    void setShape(qreal radius, qreal borderWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Colour m_fill;
    Colour m_border;
    qreal m_radius = 16;
    qreal m_borderWidth = 0.5;
};
