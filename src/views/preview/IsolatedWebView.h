#pragma once

#include "PreviewLinkPolicy.h"
#include "RuntimeClock.h"

#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>

class PreviewRequestFilter;
class QLabel;
class QWebEngineProfile;
class RuntimeTimer;

// A web view for previewing files from any repository or agent: its own off-the-record profile (no
// cookies, cache or storage shared with anything, nothing written to disk), a request filter that lets
// only the files of one folder load, WebRTC and plug-ins off, no windows opened by scripts. A page's
// navigation is put to the caller's link policy, told whether the user's own click or key started it.
// Its renderer may use no more than a memory ceiling: a page that grows past it is ended, and so is a
// page still running when the view goes. A page that ended says so over the view until the next load.
class IsolatedWebView : public QWebEngineView {
    Q_OBJECT
public:
    // The memory a page's renderer may hold before it is ended.
    static constexpr qint64 kMemoryCeilingBytes = 1024LL * 1024 * 1024;
    // How often the renderer's memory is looked at.
    static constexpr std::chrono::milliseconds kMemoryCheckInterval {250};

    using Policy = std::function<PreviewLinkPolicy::Action(const QUrl&, QWebEnginePage::NavigationType, bool userActivated)>;
    using Opener = std::function<void(const QUrl&)>;

    IsolatedWebView(RuntimeClock& clock, Policy policy, QWidget* parent = nullptr);
    ~IsolatedWebView() override;

    // The folder whose files the page may load.
    void setAllowedFolder(const QString& folder);
    // Where links leaving the preview go; the desktop's default handler unless a test stands in.
    void setOpener(Opener opener);
    // Where links to files the policy sends to the editor go (the link's file, without its fragment);
    // none: nowhere.
    void setEditorOpener(Opener opener);

    // Whether the user pressed a mouse button or a key in the page within the last moment.
    bool userActedRecently() const;

    // Tests stand in a lower ceiling.
    void setMemoryCeiling(qint64 bytes) { m_memoryCeiling = bytes; }
    // The notice over the view while its page has ended, else none.
    QLabel* endedNotice() const;
    // The bytes the renderer of `pid` holds in memory now; 0 when that cannot be read.
    static qint64 residentBytes(qint64 pid);

signals:
    // A request the filter blocked.
    void requestRefused(const QUrl& url);
    // The page's renderer ended; `overCeiling` when it was ended for passing the memory ceiling.
    void pageEnded(bool overCeiling);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Page;

    void checkMemory();
    void endRenderer();
    void showEnded(bool overCeiling);

    RuntimeClock& m_clock;
    Policy m_policy;
    Opener m_opener;
    Opener m_editorOpener;
    QWebEngineProfile* m_profile;
    PreviewRequestFilter* m_filter;
    Page* m_page;
    std::optional<RuntimeClock::Instant> m_lastUserAction;
    std::unique_ptr<RuntimeTimer> m_memoryCheck;
    qint64 m_memoryCeiling = kMemoryCeilingBytes;
    bool m_endedOverCeiling = false;
    QLabel* m_endedNotice = nullptr;
};
