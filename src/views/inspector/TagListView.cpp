/*
 * Keeps one chip per tag in a wrapping layout and reports a click on a chip's cross as that chip's
 * index. When the tags or the removable flag differ, setTags() replaces all chips.
 */
#include "TagListView.h"

#include "FlowLayout.h"
#include "TagChip.h"

TagListView::TagListView(QWidget* parent) : QWidget(parent), m_layout(new FlowLayout(kSpacing, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TagListView::setTags(const QStringList& tags, bool removable)
{
    if (tags == m_tags && removable == m_removable && m_layout->count() == tags.size())
        return;
    m_tags = tags;
    m_removable = removable;
    // A chip's own cross can bring this change: it is deleted once that click has returned.
    for (TagChip* chip : chips()) {
        m_layout->removeWidget(chip);
        // Until it is deleted the chip is still a child and would be painted at its old place.
        chip->hide();
        chip->deleteLater();
    }
    for (int index = 0; index < tags.size(); ++index) {
        auto* chip = new TagChip(tags.at(index), removable, this);
        // The index is fixed when the chip is made. Were chips kept after the first of three is
        // removed, the second would still report 1 instead of 0.
        connect(chip, &TagChip::removeClicked, this, [this, index] { emit removeRequested(index); });
        m_layout->addWidget(chip);
    }
}

QList<TagChip*> TagListView::chips() const
{
    QList<TagChip*> chips;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto* chip = qobject_cast<TagChip*>(m_layout->itemAt(i)->widget()))
            chips.append(chip);
    }
    return chips;
}
