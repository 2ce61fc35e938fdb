#pragma once

#include "files/FilePreview.h"
#include "MarkdownRenderState.h"
#include "RuntimeClock.h"

#include <QByteArray>
#include <QPointer>

#include <functional>
#include <memory>

class IsolatedWebView;
class QLabel;
class QVariantAnimation;

// A Markdown file as a themed page built here: rendered only while shown and only when the text, the
// file or the colours changed, with the reader's position kept across renders and source switches. A
// picture of the old page covers the switch to a new one.
class MarkdownPreview : public FilePreview {
public:
    // `resourcesDirectory` holds the bundled scripts and style sheets, read afresh at every render;
    // `access` says what of the user's files the page may load and where a link to one of them opens.
    MarkdownPreview(RuntimeClock& clock, QString resourcesDirectory, PreviewFileAccess access = {});
    ~MarkdownPreview() override;

    QWidget* widget() override;
    void show(const OpenFile& file, bool visible) override;
    void setRelativeScrollPosition(double position) override;
    void onRelativeScrollPositionChanged(std::function<void(double)> moved) override;

    // None until the preview is first shown.
    IsolatedWebView* webView() const { return m_view; }
    // The page text of the last render.
    const QString& lastPage() const { return m_lastPage; }
    // The reader's position, 0 (top) to 1 (bottom).
    double relativeScrollPosition() const { return m_relativeScroll; }
    bool isCovered() const;

private:
    class Host;

    void ensureView();
    void apply(const OpenFile& file, bool visible);
    void render(const MarkdownRenderState::Request& request);
    void onLoadFinished(bool ok);
    // The pending render is on the page (or failed): the reader's place comes back and the cover goes.
    void finishRender(bool ok);
    void keepScrollPosition();
    void restoreScrollPosition();
    void coverWithSnapshot();
    void coverPlain(const QColor& surface);
    void fadeOutCover();
    void hideCover();

    RuntimeClock* m_clock = nullptr;
    QString m_resourcesDirectory;
    PreviewFileAccess m_access;
    // The folder whose files the page shown may load.
    QString m_allowedFolder;
    std::unique_ptr<QWidget> m_host;
    IsolatedWebView* m_view;
    QLabel* m_cover;
    QPointer<QVariantAnimation> m_fade;
    MarkdownRenderState m_state;
    std::optional<OpenFile> m_lastFile;
    bool m_lastVisible = false;
    double m_relativeScroll = 0;
    std::function<void(double)> m_scrollMoved;
    QString m_lastPage;
    // The script that puts the pending render's text into its page once the page has loaded; empty
    // when the page carries its text itself.
    QString m_handOver;
    int m_loadsIssued = 0;
    int m_loadsFinished = 0;
    bool m_expectingOwnLoad = false;
};
