/*
 * Builds a popup of shortcut rows and places it beside the widget that opened it. The constructor
 * lays out a title and then a divider and rows for each group from `groups`, which reads the keys
 * from the actions at that moment, so an open popover does not follow later changes. `showAt` has
 * to be called to size, place and show it, and it also remembers the anchor that `mousePressEvent`
 * needs. Hiding it emits `closed`.
 */
#include "KeyboardShortcutsPopover.h"

#include "commands/AppCommands.h"
#include "commands/CommandKeys.h"
#include "controls/DividerLine.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

KeyboardShortcutsPopover::KeyboardShortcutsPopover(const AppCommands* commands, const L10n& l10n, QWidget* parent,
                                                   WindowActions window)
    : QFrame(parent, Qt::Popup)
{
    // Closing frees the popover, so whoever opened it must not use a plain pointer to it after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(popoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);

    auto* title = new QLabel(l10n.text(QStringLiteral("Keyboard Shortcuts"), QStringLiteral("キーボードショートカット")), this);
    title->setFont(UiFont::system(11, QFont::DemiBold));
    column->addWidget(title);
    for (const QList<Row>& group : groups(commands, l10n, window)) {
        column->addWidget(new DividerLine(Qt::Horizontal, this));
        for (const Row& row : group) {
            auto* line = new QHBoxLayout;
            auto* label = new QLabel(row.label, this);
            label->setFont(UiFont::system(11));
            line->addWidget(label);
            line->addStretch(1);
            auto* keys = new QLabel(row.keys, this);
            keys->setObjectName(QStringLiteral("shortcutKeys"));
            keys->setFont(UiFont::monospaced(11, QFont::Medium));
            TextColor::apply(keys, AppColors::color(AppColors::AppSecondary, this));
            line->addWidget(keys);
            column->addLayout(line);
        }
    }
}

QList<QList<KeyboardShortcutsPopover::Row>> KeyboardShortcutsPopover::groups(const AppCommands* commands,
                                                                             const L10n& l10n, WindowActions window)
{
    // Without commands nothing is listed, not even the window's own actions, and the popover shows
    // just its title.
    if (!commands)
        return {};
    QList<Row> editing;
    // Leaves out a command whose key text is empty, so a group can end up with no rows.
    const auto add = [](QList<Row>& group, const QString& label, const QString& keys) {
        if (!keys.isEmpty())
            group.append({label, keys});
    };
    add(editing, l10n.text(QStringLiteral("Save"), QStringLiteral("保存")), CommandKeys::text(commands->saveAction()));
    add(editing, l10n.text(QStringLiteral("Revert"), QStringLiteral("元に戻す")),
        CommandKeys::text(commands->revertAction()));
    add(editing, l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")),
        CommandKeys::text(commands->duplicateAction()));
    QList<Row> panes;
    add(panes, l10n.text(QStringLiteral("Close Tab"), QStringLiteral("タブを閉じる")),
        CommandKeys::text(commands->closeTabAction()));
    add(panes, l10n.text(QStringLiteral("Split Editor"), QStringLiteral("エディタを分割")),
        CommandKeys::text(commands->splitAction()));
    // The window has no command that stops a session, so that line has no keys to show.
    QList<Row> sessions;
    // The nine tab commands share one row, read from the first and the last. It appears when both
    // have keys, as a range needs two ends.
    const QString firstTab = CommandKeys::text(commands->tabAction(1));
    const QString lastTab = CommandKeys::text(commands->tabAction(9));
    if (!firstTab.isEmpty() && !lastTab.isEmpty())
        sessions.append({QStringLiteral("Switch Tab 1\u20139"), keyRange(firstTab, lastTab)});

    QList<Row> application;
    add(application, l10n.text(QStringLiteral("Settings"), QStringLiteral("設定")), CommandKeys::text(window.settings));
    add(application, l10n.text(QStringLiteral("Quit"), QStringLiteral("終了")), CommandKeys::text(window.quit));

    QList<QList<Row>> groups;
    // The order of this list is the order on screen. Empty groups are dropped here because the
    // constructor draws a divider before each group it gets.
    for (const QList<Row>& group : {editing, panes, sessions, application}) {
        if (!group.isEmpty())
            groups.append(group);
    }
    return groups;
}

QString KeyboardShortcutsPopover::keyRange(const QString& first, const QString& last)
{
    // Counts the leading characters both texts share and appends only the rest of `last`. For
    // "Alt+1" and "Alt+9" that is 4, leaving "9" to follow the dash. With nothing in common, the
    // whole of `last` is appended.
    int shared = 0;
    while (shared < first.size() && shared < last.size() && first.at(shared) == last.at(shared))
        ++shared;
    return first + QChar(0x2013) + last.mid(shared);
}

void KeyboardShortcutsPopover::showAt(QWidget* anchor)
{
    m_anchor = anchor;
    // The height has to be settled first, since the placement below uses it.
    adjustSize();
    QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // When the bottom edge would pass the end of the screen's usable area, the popover's lower
        // edge goes to the anchor's top instead.
        if (position.y() + height() > available.bottom())
            position.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // Lines up the right edges of popover and anchor, then keeps the popover on the screen.
        // With an anchor ending at x 190 on a screen starting at 0, 190 - 200 gives -10, which
        // becomes 0.
        position.setX(qBound(available.left(), anchor->mapToGlobal(QPoint(anchor->width(), 0)).x() - popoverWidth,
                             available.right() - popoverWidth));
    }
    move(position);
    show();
}

void KeyboardShortcutsPopover::mousePressEvent(QMouseEvent* event)
{
    // The click that closes the popover must not reach the button again, which would reopen it.
    if (m_anchor && QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()).contains(event->globalPos()))
        setAttribute(Qt::WA_NoMouseReplay);
    // For a popup the base handler closes the window when the press lies outside it, so the replay
    // attribute has to be set before this call.
    QFrame::mousePressEvent(event);
}

void KeyboardShortcutsPopover::hideEvent(QHideEvent* event)
{
    // Tied to hiding rather than to a particular way of closing, so a click elsewhere and a click
    // on the anchor both lead to the signal.
    QFrame::hideEvent(event);
    emit closed();
}
