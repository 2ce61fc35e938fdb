#include "HtmlPreview.h"

#include "IsolatedWebView.h"
#include "theme/ThemedBackground.h"

#include <QFileInfo>
#include <QVBoxLayout>

HtmlPreview::HtmlPreview(RuntimeClock& clock, PreviewFileAccess access)
    : m_clock(clock),
      m_access(std::move(access)),
      m_host(std::make_unique<QWidget>()),
      m_view(nullptr),
      m_loader(clock, HtmlPreviewLoader::Actions {
                          [this](const QUrl& url) {
                              ensureView();
                              m_view->setAllowedFolder(m_access.folderFor(url.toLocalFile()));
                              m_view->load(url);
                          },
                          [this] {
                              ensureView();
                              m_view->triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
                          }})
{
    auto* layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Where the page is transparent the editor's surface shows.
    ThemedBackground::install(m_host.get());
}

HtmlPreview::~HtmlPreview() = default;

void HtmlPreview::ensureView()
{
    if (m_view)
        return;
    // Made when the tab first enters preview mode.
    m_view = new IsolatedWebView(m_clock, &PreviewLinkPolicy::forHtmlPage, m_host.get());
    m_host->layout()->addWidget(m_view);
}

QWidget* HtmlPreview::widget()
{
    return m_host.get();
}

void HtmlPreview::show(const OpenFile& file, bool visible)
{
    if (!visible) {
        // Back in source mode the page is let go of; the next preview loads the file afresh.
        if (m_wasVisible)
            m_loader.reset();
        m_wasVisible = false;
        return;
    }
    m_wasVisible = true;
    m_loader.update(file.url, file.content);
}
