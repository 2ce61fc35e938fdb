#pragma once

#include "SidebarTab.h"

#include <QObject>
#include <QString>

#include <optional>

// What the window shows that belongs to no pane: the sidebar's tab, the error alert and the toast.
class WindowState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    SidebarTab sidebarTab() const { return m_sidebarTab; }
    void setSidebarTab(SidebarTab value);
    // The error the window shows in an alert until the user closes it.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString>& value);
    // The short notice the window shows for a moment.
    const std::optional<QString>& toastMessage() const { return m_toastMessage; }
    void setToastMessage(const std::optional<QString>& value);

signals:
    void sidebarTabChanged();
    void errorMessageChanged();
    void toastMessageChanged();

private:
    SidebarTab m_sidebarTab {SidebarTab::Sessions};
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_toastMessage;
};
