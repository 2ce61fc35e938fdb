#pragma once

#include <QWidget>

class AppState;
class QPushButton;

// The sidebar's last row: on the Agents tab, while agents are loaded, the "Team" button that brings
// the org chart to the front of the active pane or, when it is in front, closes it.
class SidebarBottomBar : public QWidget {
    Q_OBJECT
public:
    explicit SidebarBottomBar(AppState& state, QWidget* parent = nullptr);

    QPushButton* teamButton() const { return m_teamButton; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void toggleOrgChart();

    AppState& m_state;
    QPushButton* m_teamButton;
};
