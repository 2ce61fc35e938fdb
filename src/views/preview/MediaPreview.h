#pragma once

#include "BackgroundWorker.h"
#include "L10n.h"
#include "NewestRequest.h"

#include "files/FilePreview.h"
#include "ImageDecoder.h"
#include "ImageZoom.h"

#include <QMediaPlayer>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ImageCanvas;
class MediaPlayerControls;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class VideoFrameView;

// An image, a video or a sound file in place of the text editor, with a bar below it: the file's path
// or name, the image's size in pixels, the file's size, zoom for images, and a button that opens the
// file in its default application. The image is read once per file, off the GUI thread; videos and
// sounds wait for the user to press play.
class MediaPreview : public FilePreview {
public:
    // What the bar names the file by: its path inside the project, or its name.
    struct ShownPath {
        QString text;
        // Shown as a path (the workspace is one project), else as a name.
        bool inProject = false;
    };
    using PathNamer = std::function<ShownPath(const OpenFile&)>;
    using Opener = std::function<void(const QUrl&)>;

    MediaPreview(PathNamer namePath, Opener open);
    ~MediaPreview() override;

    QWidget* widget() override;
    void show(const OpenFile& file, bool visible) override;

    // The file's facts, read off the GUI thread.
    struct Facts {
        std::optional<qint64> fileSize;
        std::optional<Result<QImage, ImageDecoder::Refusal>> image;
    };
    static Facts readFacts(const QString& path, bool decodeImage);
    // The size as the bar shows it ("1.1 MB"), decimal units; a size under a kilobyte in the
    // language's word for bytes.
    static QString sizeText(qint64 bytes, const L10n& l10n = L10n());

    // What the bar shows, for tests.
    QString pathText() const;
    QString dimensionsText() const;
    QString fileSizeText() const;
    QString zoomText() const;
    QString messageText() const;
    const ImageZoom& zoom() const { return m_zoom; }
    ImageCanvas* canvas() const { return m_canvas; }
    QMediaPlayer* player() const { return m_player; }
    // Waits for the file's facts (tests only).
    void waitForFacts();

    void zoomOut();
    void zoomIn();
    void actualSize();

private:
    class Host;

    QWidget* buildBar();
    void showKind(const OpenFile& file);
    void startReading(const OpenFile& file);
    void takeFacts(const Facts& facts);
    void showMessage(const QString& text);
    // Shows why the image is not shown, in the preview's language; nothing while it is.
    void showRefusal();
    void applyZoom();
    void fitIfReady();
    void refreshBar();

    PathNamer m_namePath;
    Opener m_open;
    std::unique_ptr<QWidget> m_host;
    QStackedWidget* m_stack;
    QScrollArea* m_scroll;
    ImageCanvas* m_canvas;
    QWidget* m_message;
    QLabel* m_messageText;
    QWidget* m_videoPage;
    VideoFrameView* m_video;
    MediaPlayerControls* m_videoControls;
    QWidget* m_audioPage;
    QLabel* m_audioName;
    MediaPlayerControls* m_audioControls;
    QLabel* m_path;
    QLabel* m_dimensions;
    QLabel* m_size;
    QToolButton* m_zoomOut;
    QLabel* m_zoomText;
    QToolButton* m_zoomIn;
    QToolButton* m_actualSize;
    QToolButton* m_openButton;
    QPointer<QMediaPlayer> m_player;
    // The newest file's read is the one taken; a read still under way when the preview goes finishes
    // on the shared threads and its result is let go of.
    NewestRequest m_reads;
    BackgroundWorker m_facts {1, nullptr, BackgroundWorker::Leftover::LeaveIt};
    std::optional<OpenFile> m_file;
    std::optional<QSize> m_imageSize;
    // Why the file's image is not shown, while it is not.
    std::optional<ImageDecoder::Refusal> m_refusal;
    std::optional<qint64> m_fileSize;
    ImageZoom m_zoom;
};
