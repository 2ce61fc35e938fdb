/*
 * Holds the two panel flags and signals only real changes, after the new value is stored.
 */
#include "window/SidePanels.h"

void SidePanels::setShowSidebar(bool show)
{
    if (show == m_showSidebar)
        return;
    m_showSidebar = show;
    emit showSidebarChanged(show);
}

void SidePanels::setShowInspector(bool show)
{
    if (show == m_showInspector)
        return;
    m_showInspector = show;
    emit showInspectorChanged(show);
}
