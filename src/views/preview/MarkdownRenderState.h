#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// When the Markdown preview renders: only while it is shown, and only when what the page depends on
// (file, text, base folder, colours) differs from the page rendered or loading. Switching back to a
// rendered page with nothing changed only restores the reader's position.
class MarkdownRenderState {
public:
    struct Request {
        QUrl fileUrl;
        QString content;
        QUrl baseUrl;
        bool dark = true;
        QString surface;
        bool operator==(const Request& other) const
        {
            return fileUrl == other.fileUrl && content == other.content && baseUrl == other.baseUrl && dark == other.dark
                && surface == other.surface;
        }
        bool operator!=(const Request& other) const { return !(*this == other); }
    };

    enum class Cover {
        // The old page stays uncovered while the new one loads.
        None,
        // A picture of the old page covers it until the new one is ready.
        Snapshot,
        // A plain surface covers it: the old page shows another file.
        Plain,
    };

    struct Decision {
        // Read the page's scroll position into the kept one before anything else.
        bool keepScrollPosition = false;
        // Scroll the page shown to the kept position.
        bool restoreScrollPosition = false;
        // Build and load the request's page.
        bool render = false;
        Cover cover = Cover::None;
    };

    Decision update(const Request& request, bool visible);
    // The load of the request handed out by the last rendering decision finished.
    void loadFinished(bool ok);

    const std::optional<Request>& rendered() const { return m_rendered; }
    const std::optional<Request>& pending() const { return m_pending; }

private:
    std::optional<Request> m_rendered;
    std::optional<Request> m_pending;
    bool m_wasVisible = false;
};
