#pragma once

#include "SidebarTab.h"

#include <QObject>
#include <QString>
#include <optional>

class AppState;

// What the window shows that belongs to no pane: the sidebar's tab, the error alert and the toast.
class WindowState : public QObject {
    Q_OBJECT

public:
    explicit WindowState(AppState& store, QObject* parent = nullptr);

    SidebarTab sidebarTab() const;
    void setSidebarTab(SidebarTab value);
    const std::optional<QString>& errorMessage() const;
    void setErrorMessage(const std::optional<QString>& value);
    const std::optional<QString>& toastMessage() const;
    void setToastMessage(const std::optional<QString>& value);

signals:
    void sidebarTabChanged();
    void errorMessageChanged();
    void toastMessageChanged();

private:
    AppState& m_store;
};
