#pragma once

#include "PreviewLinkPolicy.h"
#include "RuntimeClock.h"

#include <QWebEngineView>

#include <functional>
#include <optional>

class PreviewRequestFilter;
class QWebEngineProfile;

// A web view for previewing files from any repository or agent: its own off-the-record profile (no
// cookies, cache or storage shared with anything, nothing written to disk), a request filter that lets
// only the files of one folder load, WebRTC and plug-ins off, no windows opened by scripts. A page's
// navigation is put to the caller's link policy, told whether the user's own click or key started it.
class IsolatedWebView : public QWebEngineView {
    Q_OBJECT
public:
    using Policy = std::function<PreviewLinkPolicy::Action(const QUrl&, QWebEnginePage::NavigationType, bool userActivated)>;
    using Opener = std::function<void(const QUrl&)>;

    IsolatedWebView(RuntimeClock& clock, Policy policy, QWidget* parent = nullptr);
    ~IsolatedWebView() override;

    // The folder whose files the page may load.
    void setAllowedFolder(const QString& folder);
    // Where links leaving the preview go; the desktop's default handler unless a test stands in.
    void setOpener(Opener opener);

    // Whether the user pressed a mouse button or a key in the page within the last moment.
    bool userActedRecently() const;

signals:
    // A request the filter blocked.
    void requestRefused(const QUrl& url);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Page;

    RuntimeClock& m_clock;
    Policy m_policy;
    Opener m_opener;
    QWebEngineProfile* m_profile;
    PreviewRequestFilter* m_filter;
    Page* m_page;
    std::optional<RuntimeClock::Instant> m_lastUserAction;
};
