/*
 * Weighs each request against the page rendered and the one still loading. A render handed out by
 * update() stays pending until loadFinished() closes it.
 */
#include "MarkdownRenderState.h"

MarkdownRenderState::Decision MarkdownRenderState::update(const Request& request, bool visible)
{
    Decision decision;
    const bool wasVisible = m_wasVisible;
    if (!visible) {
        decision.keepScrollPosition = wasVisible;
        m_wasVisible = false;
        return decision;
    }
    m_wasVisible = true;
    if (!wasVisible && m_rendered == request && !m_pending) {
        decision.restoreScrollPosition = true;
        return decision;
    }
    // With B loading over A, asking for A again renders, since B would replace it.
    if (m_pending == request || (!m_pending && m_rendered == request))
        return decision;
    decision.render = true;
    if (wasVisible) {
        decision.keepScrollPosition = true;
        decision.cover = Cover::Snapshot;
    } else if (!m_rendered || m_rendered->fileUrl != request.fileUrl) {
        decision.cover = Cover::Plain;
    }
    m_pending = request;
    return decision;
}

void MarkdownRenderState::loadFinished(bool ok)
{
    if (!m_pending)
        return;
    // A failed load leaves m_rendered naming the last page that did load.
    if (ok)
        m_rendered = m_pending;
    m_pending.reset();
}
