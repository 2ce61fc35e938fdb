/*
 * Stores each value first and signals afterwards, and only on a difference: setting a toast text
 * equal to the one still held announces nothing until it has been cleared or changed.
 */
#include "WindowState.h"

#include "StoreField.h"

void WindowState::setSidebarTab(SidebarTab value)
{
    StoreField::assignIfChanged(*this, m_sidebarTab, value, &WindowState::sidebarTabChanged);
}

void WindowState::setErrorMessage(const std::optional<QString>& value)
{
    StoreField::assignIfChanged(*this, m_errorMessage, value, &WindowState::errorMessageChanged);
}

void WindowState::setToastMessage(const std::optional<QString>& value)
{
    StoreField::assignIfChanged(*this, m_toastMessage, value, &WindowState::toastMessageChanged);
}
