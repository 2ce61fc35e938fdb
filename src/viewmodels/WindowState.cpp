#include "WindowState.h"

#include "AppState.h"

WindowState::WindowState(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &AppState::sidebarTabChanged, this, &WindowState::sidebarTabChanged);
    connect(&store, &AppState::errorMessageChanged, this, &WindowState::errorMessageChanged);
    connect(&store, &AppState::toastMessageChanged, this, &WindowState::toastMessageChanged);
}

SidebarTab WindowState::sidebarTab() const
{
    return m_store.sidebarTab();
}

void WindowState::setSidebarTab(SidebarTab value)
{
    return m_store.setSidebarTab(value);
}

const std::optional<QString>& WindowState::errorMessage() const
{
    return m_store.errorMessage();
}

void WindowState::setErrorMessage(const std::optional<QString>& value)
{
    return m_store.setErrorMessage(value);
}

const std::optional<QString>& WindowState::toastMessage() const
{
    return m_store.toastMessage();
}

void WindowState::setToastMessage(const std::optional<QString>& value)
{
    return m_store.setToastMessage(value);
}
