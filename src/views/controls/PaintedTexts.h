#pragma once

#include <QColor>
#include <QList>
#include <QString>

// A widget that draws its texts itself rather than holding a label for each (a row among many, where
// every child widget costs memory): the texts it draws as it is now, each in the colour it is drawn in.
class PaintedTexts {
public:
    struct Text {
        QString text;
        QColor color;
    };

    virtual QList<Text> paintedTexts() const = 0;

protected:
    ~PaintedTexts() = default;
};
