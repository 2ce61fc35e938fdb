#pragma once

#include <QObject>

// Which side panels of the main window are shown. The main window's root view owns one for the life
// of the window (nothing is stored across launches); the top bar, the sidebar and the centre area get
// it to show or hide the panels.
class SidePanels : public QObject {
    Q_OBJECT
public:
    explicit SidePanels(QObject* parent = nullptr) : QObject(parent) {}

    bool showSidebar() const { return m_showSidebar; }
    void setShowSidebar(bool show);
    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show);

signals:
    void showSidebarChanged(bool show);
    void showInspectorChanged(bool show);

private:
    bool m_showSidebar = true;
    bool m_showInspector = false;
};
