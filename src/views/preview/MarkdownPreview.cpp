/*
 * Shows an open Markdown file as a rendered page and hides each reload behind a cover. show()
 * passes the file to apply(), which lets the render state decide whether to keep or restore the
 * scroll position, cover the view and render. render() loads the page; onLoadFinished() then sends
 * in a text too long to load with it, and finishRender() scrolls and fades the cover. Loads issued
 * and finished are counted so that the end of a replaced load does not pass for the newest one's.
 * Scripts answer later, so callbacks that use this object first check that the host still exists.
 */
#include "MarkdownPreview.h"

#include "AppPaths.h"
#include "IsolatedWebView.h"
#include "language/L10nEnvironment.h"
#include "MarkdownPage.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QResizeEvent>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kFadeMs = 150;
// Longer Markdown is not tried inline: its page would not fit the engine's limit anyway.
constexpr qsizetype kMaxInlineChars = 256 * 1024;

// The page scrolls to `fraction` of its scrollable height once all of its text is shown.
QString scrollScript(double fraction)
{
    // A page without afterMarkdown(), such as tooLargePage(), scrolls at once. With a fraction of
    // 0.5, a page 3000 pixels high and a window of 800, it scrolls to 0.5 * 2200 = 1100.
    return QStringLiteral("(window.afterMarkdown || function (f) { f(); })(function () {"
                          " window.scrollTo(0, %1 * Math.max(0, document.documentElement.scrollHeight - window.innerHeight)); });")
        .arg(std::clamp(fraction, 0.0, 1.0), 0, 'f', 6);
}

// The reverse of scrollScript(): 1100 of 2200 scrollable pixels give 0.5. A page that fits its
// window has no range and gives 0, which avoids a division by zero.
const QString kPositionScript = QStringLiteral(
    "(function () { var range = document.documentElement.scrollHeight - window.innerHeight;"
    " return range > 0 ? Math.min(1, Math.max(0, window.scrollY / range)) : 0; })();");

// The page holds no script, so its policy allows none. One arg() call fills all three places, so a
// percent sign in the message is not taken for a placeholder.
QString tooLargePage(const MarkdownPage::Colors& colors, const L10n& l10n)
{
    const QString text = l10n.text(QStringLiteral("This Markdown file is too large to preview. Switch to the source to read it."),
                                   QStringLiteral("この Markdown ファイルは大きすぎてプレビューできません。ソースに切り替えて表示してください。"));
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
                          "<style>body { margin: 0; padding: 24px 32px; background: %1; color: %2; font-family: sans-serif; font-size: 14px; }</style>"
                          "</head><body><p>%3</p></body></html>")
        .arg(colors.surface, colors.dark ? QStringLiteral("#e6e6e6") : QStringLiteral("#1f1f1f"), text.toHtmlEscaped());
}

}  // namespace

// Keeps the cover laid exactly over the web view.
class MarkdownPreview::Host : public QWidget {
public:
    explicit Host(MarkdownPreview& preview) : m_preview(preview) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The cover is in no layout, so nothing else would resize it with the host. The host is
        // made before the cover, hence the check.
        if (m_preview.m_cover)
            m_preview.m_cover->setGeometry(rect());
    }

private:
    MarkdownPreview& m_preview;
};

MarkdownPreview::MarkdownPreview(RuntimeClock& clock, QString resourcesDirectory, PreviewFileAccess access)
    : m_resourcesDirectory(std::move(resourcesDirectory)), m_access(std::move(access)), m_host(std::make_unique<Host>(*this)), m_view(nullptr), m_cover(nullptr)
{
    auto* layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_clock = &clock;
    m_cover = new QLabel(m_host.get());
    m_cover->setScaledContents(true);
    m_cover->setAutoFillBackground(true);
    m_cover->hide();
    // A change of appearance changes the page's colours: render again while shown.
    LiveLook::follow(m_host.get(), [this] {
        if (m_lastFile)
            apply(*m_lastFile, m_lastVisible);
    });
}

MarkdownPreview::~MarkdownPreview()
{
    // The end of the fade calls back into this object, so it must not run on while the members go.
    if (m_fade)
        m_fade->stop();
}

QWidget* MarkdownPreview::widget()
{
    return m_host.get();
}

bool MarkdownPreview::isCovered() const
{
    // A cover that is up in a host not on screen counts too: isVisible() is false there, but so is
    // isHidden().
    return m_cover->isVisible() || !m_cover->isHidden();
}

void MarkdownPreview::show(const OpenFile& file, bool visible)
{
    m_lastFile = file;
    m_lastVisible = visible;
    apply(file, visible);
}

void MarkdownPreview::setRelativeScrollPosition(double position)
{
    m_relativeScroll = std::clamp(position, 0.0, 1.0);
}

void MarkdownPreview::onRelativeScrollPositionChanged(std::function<void(double)> moved)
{
    m_scrollMoved = std::move(moved);
}

void MarkdownPreview::apply(const OpenFile& file, bool visible)
{
    const QPalette& palette = m_host->palette();
    MarkdownRenderState::Request request;
    request.fileUrl = file.url;
    request.content = file.content;
    // The slash at the end makes relative links resolve inside the folder: for /docs/a.md, "b.png"
    // becomes /docs/b.png, while without the slash it would become /b.png.
    request.baseUrl = QUrl::fromLocalFile(QFileInfo(file.url.toLocalFile()).absolutePath() + QLatin1Char('/'));
    request.dark = AppColors::isDarkMode(palette);
    request.surface = AppColors::themedSurface(palette).name(QColor::HexRgb).toUpper();
    const MarkdownRenderState::Decision decision = m_state.update(request, visible);
    // Asked for before render(), while the page the reader scrolled is still the loaded one.
    if (decision.keepScrollPosition)
        keepScrollPosition();
    if (decision.restoreScrollPosition)
        restoreScrollPosition();
    if (!decision.render)
        return;
    // The cover goes up before render() too, as a snapshot needs the old page still in the view.
    if (decision.cover == MarkdownRenderState::Cover::Snapshot)
        coverWithSnapshot();
    else if (decision.cover == MarkdownRenderState::Cover::Plain)
        coverPlain(QColor(request.surface));
    render(request);
}

void MarkdownPreview::ensureView()
{
    if (m_view)
        return;
    // Made on the first showing: a tab that stays in source mode costs no web engine.
    m_view = new IsolatedWebView(
        *m_clock,
        [this](const QUrl& url, QWebEnginePage::NavigationType type, bool userActivated) {
            // Good for one navigation only: the first after setHtml() counts as the preview's own,
            // and later ones are judged as the page's.
            const bool own = m_expectingOwnLoad;
            m_expectingOwnLoad = false;
            return PreviewLinkPolicy::forMarkdownPage(url, type, userActivated, own, m_allowedFolder);
        },
        m_host.get());
    m_view->setEditorOpener(m_access.openInEditor);
    m_host->layout()->addWidget(m_view);
    // The view is a newer sibling and would otherwise lie above the cover.
    m_cover->raise();
    QObject::connect(m_view, &QWebEngineView::loadFinished, m_host.get(), [this](bool ok) { onLoadFinished(ok); });
}

void MarkdownPreview::render(const MarkdownRenderState::Request& request)
{
    ensureView();
    const MarkdownPage::Colors colors {request.surface, request.dark};
    const MarkdownPage::Assets assets = MarkdownPage::readAssets(m_resourcesDirectory, request.dark);
    const QByteArray nonce = MarkdownPage::makeNonce();
    // A long text still waiting for an earlier load is dropped, or the next finish would put it
    // into the new page.
    m_handOver.clear();
    QString page;
    bool handOver = false;
    if (!MarkdownPage::fitsPreview(request.content)) {
        page = tooLargePage(colors, L10nEnvironment::of(m_host.get()));
    } else {
        // A short text loads with its page; a longer one would pass the engine's limit for a page handed
        // over whole, so it goes into the loaded page afterwards.
        if (request.content.size() <= kMaxInlineChars)
            page = MarkdownPage::build(request.content, colors, assets, nonce);
        // An empty page means the text was too long to try. A shorter one can fail as well: 250000
        // Japanese characters take 750000 bytes, or 2250000 once percent-encoded.
        if (page.isEmpty() || !MarkdownPage::fitsInlineLoad(page)) {
            page = MarkdownPage::build(QString(), colors, assets, nonce);
            handOver = true;
        }
    }
    m_lastPage = page;
    // The folder is set before the load, so that the page's first requests are already judged by
    // it.
    m_allowedFolder = m_access.folderFor(request.fileUrl.toLocalFile());
    m_view->setAllowedFolder(m_allowedFolder);
    // The flag and the count come before setHtml(), since a load refused at once finishes inside
    // that call.
    m_expectingOwnLoad = true;
    ++m_loadsIssued;
    m_view->setHtml(page, request.baseUrl);
    // Written while the engine starts the page, which need not wait for it; a load refused at once has
    // already finished and takes no text.
    if (handOver && m_loadsFinished < m_loadsIssued)
        m_handOver = MarkdownPage::handOverScript(request.content);
}

void MarkdownPreview::onLoadFinished(bool ok)
{
    // Every load ends with one finish, a replaced one too (as a failure): only the finish of the
    // latest load speaks for the pending render.
    ++m_loadsFinished;
    m_expectingOwnLoad = false;
    // With two renders in quick succession, two loads are issued; the first finish makes the count
    // 1 of 2 and is passed over.
    if (m_loadsFinished < m_loadsIssued || !m_state.pending())
        return;
    if (ok && !m_handOver.isEmpty()) {
        const QString script = std::exchange(m_handOver, QString());
        // The host is owned by this object, so a null pointer in the callback means that `this` is
        // gone too.
        QPointer<QWidget> host = m_host.get();
        const int load = m_loadsIssued;
        // The page is rendered once its script has shown the text; a newer render makes this one stale.
        m_view->page()->runJavaScript(script, [this, host, load](const QVariant&) {
            if (host && load == m_loadsIssued && m_state.pending())
                finishRender(true);
        });
        return;
    }
    finishRender(ok);
}

void MarkdownPreview::finishRender(bool ok)
{
    m_state.loadFinished(ok);
    // A failed load leaves nothing to scroll or fade to, so the cover goes at once.
    if (!ok) {
        hideCover();
        return;
    }
    // The scroll is asked for before the fade starts, so that the page does not jump in view.
    restoreScrollPosition();
    fadeOutCover();
}

void MarkdownPreview::keepScrollPosition()
{
    if (!m_view)
        return;
    QPointer<QWidget> host = m_host.get();
    m_view->page()->runJavaScript(kPositionScript, [this, host](const QVariant& value) {
        // An answer that is no number leaves the last known position in place.
        if (!host || !value.canConvert<double>())
            return;
        m_relativeScroll = std::clamp(value.toDouble(), 0.0, 1.0);
        if (m_scrollMoved)
            m_scrollMoved(m_relativeScroll);
    });
}

void MarkdownPreview::restoreScrollPosition()
{
    if (!m_view)
        return;
    m_view->page()->runJavaScript(scrollScript(m_relativeScroll));
}

void MarkdownPreview::coverWithSnapshot()
{
    const QPixmap picture = m_view ? m_view->grab() : QPixmap();
    // Without a picture there is nothing to cover with, and a cover left from before would show
    // old content.
    if (picture.isNull() || m_view->size().isEmpty()) {
        hideCover();
        return;
    }
    if (m_fade)
        m_fade->stop();
    // Removes the opacity left by a fade that was cut short; the new cover would otherwise start
    // half transparent.
    m_cover->setGraphicsEffect(nullptr);
    m_cover->setStyleSheet(QString());
    m_cover->setPixmap(picture);
    m_cover->setGeometry(m_host->rect());
    m_cover->show();
    m_cover->raise();
}

void MarkdownPreview::coverPlain(const QColor& surface)
{
    if (m_fade)
        m_fade->stop();
    m_cover->setGraphicsEffect(nullptr);
    // Without a picture the label shows only its background, filled with the palette's window
    // colour set below.
    m_cover->setPixmap(QPixmap());
    QPalette palette = m_cover->palette();
    palette.setColor(QPalette::Window, surface);
    m_cover->setPalette(palette);
    m_cover->setGeometry(m_host->rect());
    m_cover->show();
    m_cover->raise();
}

void MarkdownPreview::fadeOutCover()
{
    if (m_cover->isHidden())
        return;
    auto* effect = new QGraphicsOpacityEffect(m_cover);
    m_cover->setGraphicsEffect(effect);
    auto* fade = new QVariantAnimation(m_cover);
    fade->setDuration(kFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // Tied to the effect, so the connection ends when the label drops the effect and deletes it.
    QObject::connect(fade, &QVariantAnimation::valueChanged, effect, [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
    QObject::connect(fade, &QVariantAnimation::finished, m_cover, [this] { hideCover(); });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void MarkdownPreview::hideCover()
{
    // The fade stops before its effect is removed. This also runs at the fade's own end, when
    // stopping does nothing more.
    if (m_fade)
        m_fade->stop();
    m_cover->setGraphicsEffect(nullptr);
    m_cover->setPixmap(QPixmap());
    m_cover->hide();
}
