#pragma once

#include <QStringList>
#include <QWidget>

class QToolButton;

// Names as removable chips that wrap onto as many lines as the width needs, in the given order
// (repeats included).
class TagChipList : public QWidget {
    Q_OBJECT
public:
    explicit TagChipList(QWidget* parent = nullptr);

    void setTags(const QStringList& tags);
    const QStringList& tags() const { return m_tags; }
    QList<QToolButton*> chips() const { return m_chips; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void removeRequested(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the chips for `width` when `place` is set; the height they take either way.
    int layoutChips(int width, bool place) const;

    QStringList m_tags;
    QList<QToolButton*> m_chips;
};
