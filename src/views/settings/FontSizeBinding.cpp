/*
 * Passes each slider step to the setting, whose observer then updates both the slider and the
 * text.
 */
#include "FontSizeBinding.h"

#include "SharedSettingKeys.h"
#include "TerminalFontSize.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

FontSizeBinding::FontSizeBinding(QSlider* slider, QLabel* valueText, QObject* parent)
    : QObject(parent), m_slider(slider), m_valueText(valueText)
{
    // Set before the connection: raising the minimum moves a new slider off 0, and that
    // valueChanged would overwrite the stored size.
    slider->setRange(TerminalFontSize::smallestOffered, TerminalFontSize::largestOffered);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    connect(slider, &QSlider::valueChanged, this, [](int points) {
        Settings::shared().setValue(SharedSettingKeys::terminalFontSize, double(points));
    });
    Settings::shared().observe(QLatin1String(SharedSettingKeys::terminalFontSize.name), this,
                               [this] { showStoredSize(); });
    showStoredSize();
}

void FontSizeBinding::showStoredSize()
{
    const qint64 points = TerminalFontSize::shownPoints(Settings::shared().value(SharedSettingKeys::terminalFontSize));
    {
        // With 30 stored, the slider stands at its end, 24, while the text says "30 pt".
        // Unblocked, that move would store 24 in place of 30.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(qBound<qint64>(m_slider->minimum(), points, m_slider->maximum())));
    }
    m_valueText->setText(QStringLiteral("%1 pt").arg(points));
}
