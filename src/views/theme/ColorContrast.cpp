#include "ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linearChannel(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF())
        + 0.0722 * linearChannel(color.blueF());
}

// `color` moved `share` of the way to `other`, keeping the alpha of `color`.
QColor mixed(const QColor& color, const QColor& other, double share)
{
    QColor result = QColor::fromRgbF(color.redF() + (other.redF() - color.redF()) * share,
                                     color.greenF() + (other.greenF() - color.greenF()) * share,
                                     color.blueF() + (other.blueF() - color.blueF()) * share);
    result.setAlphaF(color.alphaF());
    return result;
}

// The colour as stored in 8-bit channels, which is how style sheets and pixmaps draw it.
QColor eightBit(const QColor& color)
{
    return QColor(color.red(), color.green(), color.blue(), color.alpha());
}

// `foreground` laid over the opaque `background` by its alpha, as the painter draws it.
QColor composite(const QColor& foreground, const QColor& background)
{
    QColor drawn = mixed(background, foreground, foreground.alphaF());
    drawn.setAlphaF(1);
    return drawn;
}

}  // namespace

double ColorContrast::ratio(const QColor& foreground, const QColor& background)
{
    const double first = luminance(composite(foreground, background));
    const double second = luminance(background);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ColorContrast::drawnOver(const QColor& foreground, const QColor& background)
{
    return composite(foreground, background);
}

QColor ColorContrast::readable(const QColor& color, const QColor& background, double minimum)
{
    // A surface worked out in fractions is drawn in 8-bit channels too: the colour reaches the minimum
    // on the surface as stored and as shown.
    const QColor shown = eightBit(background);
    const auto reaches = [&](const QColor& candidate) {
        return ratio(candidate, background) >= minimum && ratio(candidate, shown) >= minimum;
    };
    if (reaches(color))
        return color;
    const QColor extreme = ratio(Qt::black, background) > ratio(Qt::white, background) ? QColor(Qt::black)
                                                                                       : QColor(Qt::white);
    // Mixed as drawn, so a see-through colour comes out opaque. The contrast grows steadily with the
    // share of the extreme: halve towards the least that reaches it.
    const QColor drawn = composite(color, background);
    double low = 0;
    double high = 1;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        if (reaches(eightBit(mixed(drawn, extreme, middle))))
            high = middle;
        else
            low = middle;
    }
    return eightBit(mixed(drawn, extreme, high));
}
