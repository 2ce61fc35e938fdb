#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QPushButton;

// A row of segments of which at most one is on, each standing for a value. A value no segment stands
// for turns every segment off, so a stored text that names no option is shown as no choice.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString label;
        QString value;
    };

    explicit SegmentedControl(int width, QWidget* parent = nullptr);

    // Replaces the segments; the value shown stays.
    void setOptions(const QList<Option>& options);
    void setValue(const QString& value);
    // The value of the segment that is on; none when none is.
    std::optional<QString> value() const;
    QList<QPushButton*> segments() const { return m_segments; }
    // `width` when the row has room for it; a narrower row gets down to what the labels need.
    QSize sizeHint() const override;

signals:
    // The user turned a segment on (also the one already on).
    void activated(const QString& value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showValue();
    void applyStyle();
    QColor onFill() const;

    int m_width;
    QHBoxLayout* m_row;
    QList<Option> m_options;
    QList<QPushButton*> m_segments;
    QString m_value;
};
