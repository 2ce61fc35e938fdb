#pragma once

#include "RuntimeClock.h"
#include "RuntimeTimer.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// When the HTML preview loads its file: the first time and whenever the file changes, from disk; a
// changed text of the same file reloads the page, at most twice a second however fast an agent writes
// (the last change always gets its reload); an unchanged file and text load nothing.
class HtmlPreviewLoader {
public:
    struct Actions {
        // Load `url` afresh, with its folder readable.
        std::function<void(const QUrl& url)> load;
        // Load the page shown again from its source, bypassing any cache.
        std::function<void()> reload;
    };

    HtmlPreviewLoader(RuntimeClock& clock, Actions actions);
    ~HtmlPreviewLoader();

    // The tab's file and text as they are now.
    void update(const QUrl& url, const QString& content);
    // Forgets what was loaded, so the next update loads the file afresh (the preview was hidden).
    void reset();

    static constexpr std::chrono::milliseconds kMinimumReloadInterval {500};

private:
    void reloadNow();

    RuntimeClock& m_clock;
    Actions m_actions;
    std::unique_ptr<RuntimeTimer> m_pendingReload;
    std::optional<QUrl> m_loadedUrl;
    std::optional<QString> m_loadedContent;
    std::optional<RuntimeClock::Instant> m_lastReload;
};
