#pragma once

#include <QProxyStyle>

// The Fusion style with the marks Fusion draws too faintly on the app's palettes drawn so they read:
// check box and radio button frames and scroll-bar handles keep 3:1 against the surface under them in
// every appearance. Colours come from the palette each control is painted with.
class ReadableStyle : public QProxyStyle {
    Q_OBJECT
public:
    ReadableStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
