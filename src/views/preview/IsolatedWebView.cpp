/*
 * Shows a web page in an engine view with its own profile, and limits what the page can reach,
 * open and use. Requests pass through the PreviewRequestFilter, while navigations go to `Page`,
 * which asks the policy and tells it whether the user clicked or pressed a key lately, as noted by
 * `eventFilter`. A repeating timer compares the renderer's memory with a ceiling and kills the
 * process above it; the engine's termination signal then brings up a notice over the page, which
 * the next load hides.
 */
#include "IsolatedWebView.h"

#include "PreviewRequestFilter.h"
#include "RuntimeTimer.h"
#include "language/L10nEnvironment.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"

#include <QChildEvent>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <csignal>
#include <unistd.h>

namespace {

// A click counts as the user's for this long: the navigation it starts arrives a moment later.
constexpr auto kUserActionWindow = std::chrono::milliseconds(1000);

// Runs before any script of every document and frame: the peer-to-peer connection interfaces are
// taken away, since their traffic would pass by the request filter.
const char* const kWithoutPeerConnections = R"JS((function () {
  var names = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel', 'RTCIceCandidate',
               'RTCSessionDescription', 'RTCRtpSender', 'RTCRtpReceiver', 'RTCRtpTransceiver',
               'RTCCertificate', 'RTCDtlsTransport', 'RTCIceTransport', 'RTCSctpTransport',
               'RTCDTMFSender', 'RTCPeerConnectionIceEvent', 'RTCDataChannelEvent', 'RTCTrackEvent'];
  names.forEach(function (name) {
    try {
      Object.defineProperty(window, name, { value: undefined, writable: false, configurable: false });
    } catch (e) {
    }
  });
  try {
    Object.defineProperty(Navigator.prototype, 'mediaDevices', { get: function () { return undefined; }, configurable: false });
  } catch (e) {
  }
})();)JS";

}  // namespace

class IsolatedWebView::Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, IsolatedWebView& view) : QWebEnginePage(profile, nullptr), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        using PreviewLinkPolicy::Action;
        const Action action = m_view.m_policy(url, type, m_view.userActedRecently());
        // Either opener may be empty; the navigation is then refused with nothing opened.
        if (action == Action::OpenOutside && m_view.m_opener)
            m_view.m_opener(url);
        if (action == Action::OpenInEditor && m_view.m_editorOpener)
            m_view.m_editorOpener(url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery));
        return action == Action::Stay;
    }

    // With no page to hand back, a link or script asking for a new window gets none.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    IsolatedWebView& m_view;
};

IsolatedWebView::IsolatedWebView(RuntimeClock& clock, Policy policy, QWidget* parent)
    : QWebEngineView(parent),
      m_clock(clock),
      m_policy(std::move(policy)),
      m_opener([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      m_profile(new QWebEngineProfile(this)),
      m_filter(new PreviewRequestFilter(this))
{
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    QWebEngineScript withoutPeers;
    withoutPeers.setName(QStringLiteral("without-peer-connections"));
    withoutPeers.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's scripts run in the main world; replacing the interfaces in an isolated world
    // would leave theirs untouched.
    withoutPeers.setWorldId(QWebEngineScript::MainWorld);
    withoutPeers.setRunsOnSubFrames(true);
    withoutPeers.setSourceCode(QString::fromUtf8(kWithoutPeerConnections));
    m_profile->scripts()->insert(withoutPeers);

    // Made without a parent because the destructor has to delete it ahead of the profile.
    m_page = new Page(m_profile, *this);
    m_page->setUrlRequestInterceptor(m_filter);
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    // A prefetch looks up host names without making a request the filter could see.
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // A file dropped on the page would otherwise be navigated to.
    setAcceptDrops(false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    m_page->setBackgroundColor(Qt::transparent);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_filter, &PreviewRequestFilter::refused, this, &IsolatedWebView::requestRefused);

    // Whichever renderer the page has at the moment (a new one after a crash) is looked at.
    m_memoryCheck = clock.makeTimer(RuntimeTimer::Mode::Repeating, [this] { checkMemory(); });
    m_memoryCheck->start(kMemoryCheckInterval);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
        const bool overCeiling = m_endedOverCeiling;
        // Cleared so that the renderer that comes next is measured again and its end is judged
        // afresh.
        m_endedOverCeiling = false;
        // An ordinary exit needs no notice, but a kill by `checkMemory` is reported whatever
        // status the engine gives.
        if (status == QWebEnginePage::NormalTerminationStatus && !overCeiling)
            return;
        showEnded(overCeiling);
        emit pageEnded(overCeiling);
    });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        if (m_endedNotice)
            m_endedNotice->hide();
    });
}

IsolatedWebView::~IsolatedWebView()
{
    m_memoryCheck->stop();
    // A page busy in an endless script would keep its renderer spinning after the view has gone.
    endRenderer();
    // The page goes before its profile, as the engine requires; deleting it detaches it from the view.
    delete m_page;
}

// Reads the resident size from procfs on Linux. A file that cannot be opened or is too short gives
// 0, which `checkMemory` takes as under the ceiling, so a process that cannot be measured is left
// running.
qint64 IsolatedWebView::residentBytes(qint64 pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // "size resident shared ...", in pages.
    const QList<QByteArray> fields = statm.readLine().simplified().split(' ');
    if (fields.size() < 2)
        return 0;
    // With 4096-byte pages a second field of 12800 means 52,428,800 bytes, or 50 MB.
    return fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

void IsolatedWebView::checkMemory()
{
    // Once ended, its renderer is not looked at again until the engine reports it gone.
    const qint64 pid = m_page->renderProcessPid();
    if (m_endedOverCeiling || pid <= 0 || residentBytes(pid) <= m_memoryCeiling)
        return;
    // Set before the kill, so the termination handler can tell this end from a crash.
    m_endedOverCeiling = true;
    endRenderer();
}

void IsolatedWebView::endRenderer()
{
    // The engine started this renderer for this view's profile alone; no other page runs in it.
    if (const qint64 pid = m_page->renderProcessPid(); pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

QLabel* IsolatedWebView::endedNotice() const
{
    // `isHidden` reports the notice's own state, so a notice that is up still counts while the
    // view itself is off screen, which `isVisible` would deny.
    return m_endedNotice && !m_endedNotice->isHidden() ? m_endedNotice : nullptr;
}

void IsolatedWebView::showEnded(bool overCeiling)
{
    // One label is made at the first end and reused; its text is set on each call because the
    // cause can differ from the last one.
    if (!m_endedNotice) {
        m_endedNotice = new QLabel(this);
        m_endedNotice->setTextFormat(Qt::PlainText);
        m_endedNotice->setAlignment(Qt::AlignCenter);
        m_endedNotice->setWordWrap(true);
        m_endedNotice->setMargin(24);
        m_endedNotice->setAutoFillBackground(true);
        // Its colours follow the appearance while the notice stays up.
        LiveLook::follow(m_endedNotice, [this] {
            QPalette look = m_endedNotice->palette();
            look.setColor(QPalette::Window, AppColors::themedSurface(palette()));
            look.setColor(QPalette::WindowText, AppColors::color(AppColors::AppMuted, this));
            m_endedNotice->setPalette(look);
        });
    }
    const L10n l10n = L10nEnvironment::of(this);
    m_endedNotice->setText(
        overCeiling ? l10n.text(QStringLiteral("This page was stopped: it used more than %1 MB of memory."),
                                QStringLiteral("このページは %1 MB を超えるメモリを使ったため停止しました。"))
                          .arg(m_memoryCeiling / (1024 * 1024))
                    : l10n.text(QStringLiteral("This page stopped: its renderer ended unexpectedly."),
                                QStringLiteral("このページは停止しました。描画プロセスが予期せず終了しました。")));
    m_endedNotice->setGeometry(rect());
    m_endedNotice->show();
    // The engine's child widget may lie above the label, which would leave the notice covered.
    m_endedNotice->raise();
}

void IsolatedWebView::resizeEvent(QResizeEvent* event)
{
    QWebEngineView::resizeEvent(event);
    // No layout manages the notice, so it has to be resized by hand to keep covering the page.
    if (m_endedNotice)
        m_endedNotice->setGeometry(rect());
}

// Acts on the request filter, so it has to come before `load`, as in HtmlPreview, for the page's
// first requests to meet the right folder.
void IsolatedWebView::setAllowedFolder(const QString& folder)
{
    m_filter->setAllowedFolder(folder);
}

void IsolatedWebView::setOpener(Opener opener)
{
    m_opener = std::move(opener);
}

void IsolatedWebView::setEditorOpener(Opener opener)
{
    m_editorOpener = std::move(opener);
}

// False until the first click or activating key; the limit is inclusive, so a navigation exactly
// 1000 ms later still counts.
bool IsolatedWebView::userActedRecently() const
{
    return m_lastUserAction && m_clock.monotonicNow() - *m_lastUserAction <= kUserActionWindow;
}

bool IsolatedWebView::event(QEvent* event)
{
    // The engine draws into a child widget made after the first load: that is where input arrives.
    if (event->type() == QEvent::ChildPolished || event->type() == QEvent::ChildAdded) {
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        // The same child can arrive through both events; Qt moves a filter installed twice instead
        // of doubling it, so input is still seen once.
        if (child)
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool IsolatedWebView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A link is followed on release, so a press held for 3 seconds must count from its release.
    case QEvent::MouseButtonRelease:
        m_lastUserAction = m_clock.monotonicNow();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys can activate a focused link or button; typing anything else does not count as
        // asking for a navigation.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            m_lastUserAction = m_clock.monotonicNow();
        break;
    }
    default: break;
    }
    return QWebEngineView::eventFilter(watched, event);
}
