#pragma once

#include "files/FilePreview.h"
#include "HtmlPreviewLoader.h"

#include <memory>

class IsolatedWebView;
class QStackedWidget;

// An HTML file as a live page, loaded from disk with the files of its own folder: the tab's text only
// says when to reload. Clicked web and mail links open in the desktop's programs; every other
// navigation stays inside, and nothing outside the project's folder (or the file's own, outside every
// project) loads.
class HtmlPreview : public FilePreview {
public:
    // `access` says which folder's files the page may load (the project's, else the file's own).
    explicit HtmlPreview(RuntimeClock& clock, PreviewFileAccess access = {});
    ~HtmlPreview() override;

    QWidget* widget() override;
    void show(const OpenFile& file, bool visible) override;

    // None until the preview is first shown.
    IsolatedWebView* webView() const { return m_view; }

private:
    void ensureView();

    RuntimeClock& m_clock;
    PreviewFileAccess m_access;
    std::unique_ptr<QWidget> m_host;
    IsolatedWebView* m_view;
    HtmlPreviewLoader m_loader;
    bool m_wasVisible = false;
};
