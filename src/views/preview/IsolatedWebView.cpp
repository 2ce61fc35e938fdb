#include "IsolatedWebView.h"

#include "PreviewRequestFilter.h"

#include <QChildEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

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
        if (action == Action::OpenOutside && m_view.m_opener)
            m_view.m_opener(url);
        return action == Action::Stay;
    }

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
    withoutPeers.setWorldId(QWebEngineScript::MainWorld);
    withoutPeers.setRunsOnSubFrames(true);
    withoutPeers.setSourceCode(QString::fromUtf8(kWithoutPeerConnections));
    m_profile->scripts()->insert(withoutPeers);

    m_page = new Page(m_profile, *this);
    m_page->setUrlRequestInterceptor(m_filter);
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // A file dropped on the page would otherwise be navigated to.
    setAcceptDrops(false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    m_page->setBackgroundColor(Qt::transparent);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_filter, &PreviewRequestFilter::refused, this, &IsolatedWebView::requestRefused);
}

IsolatedWebView::~IsolatedWebView()
{
    // The page goes before its profile, as the engine requires; deleting it detaches it from the view.
    delete m_page;
}

void IsolatedWebView::setAllowedFolder(const QString& folder)
{
    m_filter->setAllowedFolder(folder);
}

void IsolatedWebView::setOpener(Opener opener)
{
    m_opener = std::move(opener);
}

bool IsolatedWebView::userActedRecently() const
{
    return m_lastUserAction && m_clock.monotonicNow() - *m_lastUserAction <= kUserActionWindow;
}

bool IsolatedWebView::event(QEvent* event)
{
    // The engine draws into a child widget made after the first load: that is where input arrives.
    if (event->type() == QEvent::ChildPolished || event->type() == QEvent::ChildAdded) {
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child)
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool IsolatedWebView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        m_lastUserAction = m_clock.monotonicNow();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            m_lastUserAction = m_clock.monotonicNow();
        break;
    }
    default: break;
    }
    return QWebEngineView::eventFilter(watched, event);
}
