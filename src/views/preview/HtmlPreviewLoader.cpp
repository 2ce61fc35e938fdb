/*
 * Turns `update` calls into page loads and rate-limited reloads by remembering the last URL, text
 * and time of loading, with one single-shot timer standing for a reload still owed.
 */
#include "HtmlPreviewLoader.h"

HtmlPreviewLoader::HtmlPreviewLoader(RuntimeClock& clock, Actions actions)
    : m_clock(clock),
      m_actions(std::move(actions)),
      m_pendingReload(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { reloadNow(); }))
{
}

HtmlPreviewLoader::~HtmlPreviewLoader() = default;

void HtmlPreviewLoader::update(const QUrl& url, const QString& content)
{
    if (m_loadedUrl == url && m_loadedContent == content)
        return;
    const bool sameFile = m_loadedUrl == url;
    m_loadedUrl = url;
    m_loadedContent = content;
    if (!sameFile) {
        // A reload owed to the previous file must not hit the new page.
        m_pendingReload->stop();
        m_lastReload = m_clock.monotonicNow();
        m_actions.load(url);
        return;
    }
    // After a load at 0 ms, a change at 200 ms starts a 300 ms wait; one at 350 ms only updates
    // the remembered text, as the reload at 500 ms covers it.
    if (m_pendingReload->isActive())
        return;
    const auto now = m_clock.monotonicNow();
    if (!m_lastReload || now - *m_lastReload >= kMinimumReloadInterval) {
        reloadNow();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kMinimumReloadInterval - (now - *m_lastReload));
    m_pendingReload->start(wait);
}

void HtmlPreviewLoader::reset()
{
    m_pendingReload->stop();
    m_loadedUrl.reset();
    m_loadedContent.reset();
}

void HtmlPreviewLoader::reloadNow()
{
    m_lastReload = m_clock.monotonicNow();
    m_actions.reload();
}
