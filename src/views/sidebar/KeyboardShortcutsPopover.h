#pragma once

#include "L10n.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class AppCommands;

// The small window listing the main keyboard shortcuts, opened from the sidebar's "?" button. The keys
// are read from the window's commands; a command without keys is left out. It only shows the keys.
class KeyboardShortcutsPopover : public QFrame {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 200;

    struct Row {
        QString label;
        QString keys;
        bool operator==(const Row& other) const { return label == other.label && keys == other.keys; }
    };

    KeyboardShortcutsPopover(const AppCommands* commands, const L10n& l10n, QWidget* parent = nullptr);

    // The rows in their groups: saving, reverting and duplicating; then the session keys (in English
    // in both languages). Groups left without rows are dropped.
    static QList<QList<Row>> groups(const AppCommands* commands, const L10n& l10n);
    // One text for a run of keys that differ only at the end: "Alt+1" to "Alt+9" reads "Alt+1–9".
    static QString keyRange(const QString& first, const QString& last);

    // Opens under `anchor` (above it where the screen ends); a click on `anchor` while open only
    // closes it.
    void showAt(QWidget* anchor);

signals:
    // The popover has closed, by the button or by a click elsewhere.
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
};
