#pragma once

#include <QStringList>
#include <QWidget>

class FlowLayout;
class TagChip;

// A list of short strings as rounded chips that wrap onto as many lines as the width needs. A chip is
// known by its position, so equal strings make separate chips.
class TagListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 4;

    explicit TagListView(QWidget* parent = nullptr);

    // Shows `tags` in order; with `removable` each chip has a cross that reports its position.
    void setTags(const QStringList& tags, bool removable);
    const QStringList& tags() const { return m_tags; }
    QList<TagChip*> chips() const;

signals:
    void removeRequested(int index);

private:
    FlowLayout* m_layout;
    QStringList m_tags;
    bool m_removable = false;
};
