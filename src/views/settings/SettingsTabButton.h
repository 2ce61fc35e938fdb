#pragma once

#include "SettingsTab.h"

#include <QWidget>

class QLabel;

// One tab of the settings page's tab column: the tab's symbol and name, on an accent-tinted rounded
// background while it is the selected one.
class SettingsTabButton : public QWidget {
    Q_OBJECT
public:
    SettingsTabButton(SettingsTab tab, QWidget* parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setLabel(const QString& label);
    QString label() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    SettingsTab m_tab;
    bool m_selected = false;
    QLabel* m_symbol;
    QLabel* m_label;
};
