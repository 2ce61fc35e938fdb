#pragma once

#include "theme/AppColors.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QWidget>

#include <optional>

// A text that never widens its row: laid out on at most `maximumLines` lines of the width it is
// given, the last line cut off with an ellipsis where the text does not fit.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // One line may be shortened in the middle (paths) instead of at the end.
    void setElideMode(Qt::TextElideMode mode);
    void setMaximumLines(int lines);
    // An invalid colour draws in the palette's text colour.
    void setTextColor(const QColor& color);
    // The app colour `name` as it reads on the palette of the moment it is drawn in.
    void setTextColor(AppColors::Name name);
    // The colour the text is drawn in now; invalid while it follows the palette's text colour.
    QColor textColor() const;
    // The text as drawn at the current width, lines joined by "\n".
    QString shownText() const;

    // `text` laid out as the label lays it out in `font` at `width`: at most `maximumLines` lines, the
    // last cut off with an ellipsis (a single line in `mode`) where the text does not fit.
    static QStringList layOut(const QString& text, const QFont& font, int width, int maximumLines,
                              Qt::TextElideMode mode = Qt::ElideRight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maximumLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList linesForWidth(int width) const;
    // Holds a text of several lines at the height its lines take at the current width: not every
    // layout up to a scrolling list asks for a height by width, and a row sized for another width
    // would leave a gap under the text or cut its last line.
    void fitHeight();
    // Drops the lines laid out so far: the text, its font or how it is cut changed.
    void forgetLines();

    QString m_text;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    int m_maximumLines = 1;
    QColor m_color;
    std::optional<AppColors::Name> m_colorName;
    // The lines by width and the text's natural width: a list's layout asks for them many times over
    // (every row moved by a new one above it), and shaping the text again each time adds up.
    mutable QHash<int, QStringList> m_linesByWidth;
    mutable std::optional<int> m_naturalWidth;
};
