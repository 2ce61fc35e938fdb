#pragma once

#include "controls/PaintedTexts.h"
#include "sessions/SessionRowModel.h"

#include <QHash>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <optional>

class InlineRenameField;
class QLineEdit;
class StatusPulseFollower;
class Navigation;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionTabsState;
class SidebarState;

// One open session in the Sessions tab: its state, its agent's colour, its name (or the field that
// renames it), an unread mark, its folder; under it a status line with the time and its shortcut,
// then the last prompt. A click selects the session, a double click renames it, a right click opens its menu.
// The row draws all of it itself: with a session per row, a widget per part cost more than the rest
// of the sidebar's share of a session. Only the rename field is a widget, made while it is in use.
class SessionRowView : public QWidget, public PaintedTexts {
    Q_OBJECT
public:
    SessionRowView(Navigation& navigation, SessionProcesses& processes, SessionTabsState& tabs, SessionLauncher& launcher,
                   SessionActions& actions, SidebarState& sidebar, QWidget* parent = nullptr);

    void setModel(const SessionRowModel& model);
    const SessionRowModel& model() const { return m_model; }
    // While the session is being renamed: the field.
    QLineEdit* renameField() const;
    // The running state's symbol is pulsing.
    bool isStatusPulsing() const;

    QList<Text> paintedTexts() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where each part goes at one width, laid out as rows of boxes would lay it out.
    struct Geometry {
        int width = -1;
        int height = 0;
        QRect statusIcon;
        QRect colorBar;
        QRect scheduledIcon;
        QRect name;
        QRect renameField;
        QRect unreadDot;
        QRect folder;
        QRect status;
        QRect time;
        QRect shortcut;
        QRect prompt;
        QStringList promptLines;
    };
    // What the parts read now, in the row's language.
    struct Texts {
        QString folder;
        QString status;
        QString time;
        QString shortcut;
    };

    Texts texts() const;
    const Geometry& geometryFor(int width) const;
    Geometry layOut(int width) const;
    int heightAt(int width) const;
    void rememberHeight(int width, int height) const;
    // What the row shows changed: the layouts made so far are forgotten and the row laid out again.
    void relayout();
    // The row takes the height of its width and the rename field its place.
    void applyLayout();
    void updateRenameField();
    void followPulse();
    QColor statusColor() const;

    Navigation& m_navigation;
    SessionProcesses& m_processes;
    SessionTabsState& m_tabs;
    SessionLauncher& m_launcher;
    SessionActions& m_actions;
    SidebarState& m_sidebar;
    SessionRowModel m_model;
    InlineRenameField* m_renameField = nullptr;
    // Made when the session first runs.
    StatusPulseFollower* m_pulse = nullptr;
    // The layout at the row's width; the heights and size hints at the widths asked for so far. All of
    // them hold until what the row shows, its language or its font changes.
    mutable Geometry m_geometry;
    mutable QHash<int, int> m_heights;
    mutable std::optional<QSize> m_minimumSizeHint;
    mutable std::optional<QSize> m_sizeHint;
};
