/*
 * Draws text cut to the label's width, on one line or several. Painting, height and shownText()
 * all go through linesForWidth(), which keeps the result of layOut() per width, so they agree on
 * the same lines. A setter that changes the text or how it is cut must call forgetLines() before
 * anything measures again. With more than one line allowed, fitHeight() then fixes the widget's
 * height to match.
 */
#include "controls/ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>
#include <QTextLayout>

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent)
{
    // Ignored makes layouts disregard the hinted width, so a long text cannot widen its row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    forgetLines();
    updateGeometry();
    fitHeight();
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    forgetLines();
    update();
}

void ElidedLabel::setMaximumLines(int lines)
{
    // Zero or a negative count is raised to one line.
    m_maximumLines = qMax(1, lines);
    forgetLines();
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(m_maximumLines > 1);
    setSizePolicy(policy);
    updateGeometry();
    fitHeight();
}

// Fixing the height can cause a resize, and resizeEvent() calls this again; the comparison ends
// that loop once the height matches. A single line returns early, as its height comes from the
// size hint.
void ElidedLabel::fitHeight()
{
    if (m_maximumLines == 1)
        return;
    const int wanted = heightForWidth(width());
    if (minimumHeight() != wanted || maximumHeight() != wanted)
        setFixedHeight(wanted);
}

void ElidedLabel::setTextColor(const QColor& color)
{
    m_color = color;
    m_colorName.reset();
    update();
}

void ElidedLabel::setTextColor(AppColors::Name name)
{
    m_color = QColor();
    m_colorName = name;
    update();
}

QColor ElidedLabel::textColor() const
{
    // A named colour is resolved at each call, so it follows the appearance without being set
    // again.
    return m_colorName ? AppColors::color(*m_colorName, this) : m_color;
}

void ElidedLabel::forgetLines()
{
    m_linesByWidth.clear();
    m_naturalWidth.reset();
}

QStringList ElidedLabel::linesForWidth(int width) const
{
    const auto known = m_linesByWidth.constFind(width);
    if (known != m_linesByWidth.constEnd())
        return known.value();
    // A few widths are in play at a time (the one shown, those a layout tries); a resize drag brings many.
    if (m_linesByWidth.size() >= 8)
        m_linesByWidth.clear();
    const QStringList lines = layOut(m_text, font(), width, m_maximumLines, m_elideMode);
    m_linesByWidth.insert(width, lines);
    return lines;
}

QStringList ElidedLabel::layOut(const QString& text, const QFont& font, int width, int maximumLines,
                                Qt::TextElideMode mode)
{
    const QFontMetrics metrics(font);
    // A single line needs no wrapping: line feeds become spaces and the whole text is elided in
    // the chosen mode. A negative width is treated as 0.
    if (maximumLines <= 1 || width <= 0) {
        QString single = text;
        single.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return {metrics.elidedText(single, mode, qMax(width, 0))};
    }
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maximumLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what fits, so that
        // elidedText() can see the overflow and add the ellipsis. With a maximum of 2, the first
        // line is cut at its wrap point and the second gets everything after it.
        if (lines.size() == maximumLines - 1) {
            QString rest = text.mid(line.textStart());
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // Trimming drops the space or line feed left at the wrap point.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QString ElidedLabel::shownText() const
{
    return linesForWidth(width()).join(QLatin1Char('\n'));
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up: a width cut to whole pixels below the text's own would already elide it.
    if (!m_naturalWidth)
        m_naturalWidth = qCeil(QFontMetricsF(font()).horizontalAdvance(m_text));
    return QSize(*m_naturalWidth, QFontMetrics(font()).height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, QFontMetrics(font()).height());
}

int ElidedLabel::heightForWidth(int width) const
{
    const int lines = qMax(1, static_cast<int>(linesForWidth(width).size()));
    // A layout without lines still counts as one, so the label keeps its height. Three lines at a
    // spacing of 16 give 48.
    return lines * QFontMetrics(font()).lineSpacing();
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = textColor();
    painter.setPen(colour.isValid() ? colour : palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // drawText() places the baseline at y, so the first line starts one ascent below the top.
    int y = metrics.ascent();
    for (const QString& line : linesForWidth(width())) {
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
}

void ElidedLabel::changeEvent(QEvent* event)
{
    // The kept lines and natural width were measured with the old font or style.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetLines();
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        fitHeight();
    }
    QWidget::changeEvent(event);
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can wrap the text into a different number of lines.
    fitHeight();
}
