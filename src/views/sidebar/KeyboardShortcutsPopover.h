#pragma once

#include "L10n.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class AppCommands;
class QAction;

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

    // The application's own commands, which live on the main window rather than among its commands;
    // value-initialised, it has none.
    struct WindowActions {
        const QAction* settings;
        const QAction* quit;
    };

    KeyboardShortcutsPopover(const AppCommands* commands, const L10n& l10n, QWidget* parent = nullptr,
                             WindowActions window = {});

    // The rows in their groups: saving, reverting and duplicating; closing a tab and splitting the
    // panes; the session keys (in English in both languages); then the settings and quitting. A
    // command without keys is left out, and groups left without rows are dropped.
    static QList<QList<Row>> groups(const AppCommands* commands, const L10n& l10n, WindowActions window = {});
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
