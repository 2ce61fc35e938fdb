#pragma once

#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>

// The widgets of a keyed list (rows, tabs), one per key, in a box layout of their own that the view
// places in its own layout (which then owns it). Syncing with the list's keys keeps the widget of
// every key it had, makes one for a new key and deletes those of keys no longer listed, then puts
// them in the keys' order. A kept widget is neither made again nor moved unless its place changed, so
// what it holds (a drag running from it, a field being edited) lives as long as its entry, and an
// unchanged list costs no layout.
template <typename Key, typename Widget>
class KeyedWidgets {
public:
    // Called for a key without a widget; the widget it returns goes into the layout.
    using Create = std::function<Widget*(const Key&)>;
    // Called for a key no longer listed, just before its widget leaves the layout to be deleted.
    using Discard = std::function<void(const Key&, Widget*)>;

    explicit KeyedWidgets(QBoxLayout::Direction direction) : m_layout(new QBoxLayout(direction))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }

    QBoxLayout* layout() const { return m_layout; }

    // The widgets of `keys`, in that order, as the layout now shows them.
    QList<Widget*> sync(const QList<Key>& keys, const Create& create, const Discard& discard = {})
    {
        const QSet<Key> listed(keys.cbegin(), keys.cend());
        for (auto it = m_widgets.begin(); it != m_widgets.end();) {
            if (listed.contains(it.key())) {
                ++it;
                continue;
            }
            const Key key = it.key();
            Widget* gone = it.value();
            it = m_widgets.erase(it);
            if (discard)
                discard(key, gone);
            m_layout->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }

        QList<Widget*> widgets;
        widgets.reserve(keys.size());
        for (int index = 0; index < keys.size(); ++index) {
            Widget* widget = m_widgets.value(keys.at(index));
            const bool made = !widget;
            if (made) {
                widget = create(keys.at(index));
                m_widgets.insert(keys.at(index), widget);
            }
            QLayoutItem* placed = m_layout->itemAt(index);
            if (!placed || placed->widget() != widget) {
                m_layout->removeWidget(widget);
                m_layout->insertWidget(index, widget);
            }
            if (made)
                widget->show();
            widgets << widget;
        }
        return widgets;
    }

    // The widget of that key; null when it has none.
    Widget* value(const Key& key) const { return m_widgets.value(key); }

    // The widgets in the layout's order.
    QList<Widget*> shown() const
    {
        QList<Widget*> widgets;
        for (int index = 0; index < m_layout->count(); ++index) {
            if (auto* widget = qobject_cast<Widget*>(m_layout->itemAt(index)->widget()))
                widgets << widget;
        }
        return widgets;
    }

private:
    QBoxLayout* m_layout;
    QHash<Key, Widget*> m_widgets;
};
