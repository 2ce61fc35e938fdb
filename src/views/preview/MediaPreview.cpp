/*
 * Switches between four stacked pages, for an image, a video, a sound file or a message, above a
 * bar of facts and zoom buttons. show() passes a new file to showKind(), which clears the last
 * file's state, picks the page, sets up a player where needed and starts the reading. The result
 * arrives in takeFacts(), which fills the canvas or turns to the message page. Zoom changes are
 * made in m_zoom and then copied to the canvas and the bar by applyZoom(). The first fit waits
 * until both the image and a pane size are there.
 */
#include "MediaPreview.h"

#include "ImageCanvas.h"
#include "MediaPlayerControls.h"
#include "VideoFrameView.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "language/L10nEnvironment.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/ThemedBackground.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMediaPlayer>
#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// The icon is drawn in a theme colour and for the screen's pixel ratio, so it is made again in the
// LiveLook callback instead of being set once.
QToolButton* symbolButton(const QString& symbol, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(11, 11));
    button->setFocusPolicy(Qt::NoFocus);
    // The callback holds a QPointer, which turns null with the button, so a late call does
    // nothing.
    QPointer<QToolButton> guarded = button;
    LiveLook::follow(button, [guarded, symbol] {
        if (guarded)
            guarded->setIcon(QIcon(SymbolIcon::tinted(symbol, AppColors::color(AppColors::AppTertiary, guarded.data()), 11,
                                                      guarded->devicePixelRatioF())));
    });
    PointingHandCursor::apply(button);
    return button;
}

QLabel* barLabel(QWidget* parent, AppColors::Name color)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(UiFont::monospaced(10));
    LiveLook::textColor(label, color);
    return label;
}

// One step of the mouse wheel with Ctrl held scales by this much.
constexpr double kWheelStepFactor = 1.1;

}  // namespace

// Scales the image with Ctrl+wheel and a touchpad pinch, and fits the image once the pane has a size.
class MediaPreview::Host : public QWidget {
public:
    // Only the reference is stored here, because the preview is still being constructed when its
    // host is made.
    explicit Host(MediaPreview& preview) : m_preview(preview) {}

    // Returning true consumes the event: a Ctrl+wheel turn must not scroll the image as well.
    // Events not used for zooming go on to their widget, resizes included.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && m_preview.m_scroll && watched == m_preview.m_scroll->viewport()) {
            // The image may have been decoded before the pane had a size, so a resize is also a
            // chance to make the first fit.
            m_preview.m_canvas->setPaneSize(m_preview.m_scroll->viewport()->size());
            m_preview.fitIfReady();
        } else if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier && wheel->angleDelta().y() != 0) {
                // A wheel notch is 120 units, so 240 gives 2 steps and a factor of 1.1 * 1.1 =
                // 1.21. A turn down gives negative steps and a factor below 1. Each wheel event is
                // a complete gesture, begun and ended here.
                const double steps = wheel->angleDelta().y() / 120.0;
                m_preview.m_zoom.gestureChanged(std::pow(kWheelStepFactor, steps));
                m_preview.m_zoom.gestureEnded();
                m_preview.applyZoom();
                return true;
            }
        } else if (event->type() == QEvent::NativeGesture) {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                // Pinch events carry increments, while gestureChanged() is given the factor since
                // the gesture began: increments of 0.1 and 0.15 pass 1.1 and then 1.25.
                m_magnification += gesture->value();
                m_preview.m_zoom.gestureChanged(1 + m_magnification);
                m_preview.applyZoom();
                return true;
            }
            if (gesture->gestureType() == Qt::EndNativeGesture) {
                // The sum must return to 0, or the next pinch would start from where this one
                // ended.
                m_magnification = 0;
                m_preview.m_zoom.gestureEnded();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    MediaPreview& m_preview;
    // The sum of the current pinch's increments, 0 between gestures.
    double m_magnification = 0;
};

MediaPreview::MediaPreview(PathNamer namePath, Opener open)
    : m_namePath(std::move(namePath)), m_open(std::move(open)), m_host(std::make_unique<Host>(*this))
{
    auto* column = new QVBoxLayout(m_host.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack = new QStackedWidget(m_host.get());
    column->addWidget(m_stack, 1);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignCenter);
    // The canvas keeps its own size instead of being stretched to the viewport, which lets a large
    // image scroll.
    m_scroll->setWidgetResizable(false);
    m_canvas = new ImageCanvas();
    m_scroll->setWidget(m_canvas);
    // The viewport's resizes drive the fit. Wheel and pinch are caught on both widgets, as the
    // canvas may not cover the whole viewport.
    m_scroll->viewport()->installEventFilter(m_host.get());
    m_canvas->installEventFilter(m_host.get());
    m_scroll->viewport()->setAutoFillBackground(true);
    QPalette checker = m_scroll->viewport()->palette();
    checker.setColor(QPalette::Window, ImageCanvas::checkerColor(0, 0));
    m_scroll->viewport()->setPalette(checker);
    m_stack->addWidget(m_scroll);

    m_message = new QWidget(m_stack);
    auto* messageColumn = new QVBoxLayout(m_message);
    messageColumn->setSpacing(12);
    messageColumn->addStretch();
    auto* warning = new QLabel(m_message);
    warning->setAlignment(Qt::AlignCenter);
    LiveLook::symbol(warning, QStringLiteral("exclamationmark.triangle"), AppColors::AppIconMuted, 36);
    messageColumn->addWidget(warning);
    m_messageText = new QLabel(m_message);
    m_messageText->setTextFormat(Qt::PlainText);
    m_messageText->setAlignment(Qt::AlignCenter);
    m_messageText->setWordWrap(true);
    m_messageText->setFont(UiFont::system(13, QFont::DemiBold));
    LiveLook::textColor(m_messageText, AppColors::AppMuted);
    messageColumn->addWidget(m_messageText);
    messageColumn->addStretch();
    // The error stands where the image would, on its checkerboard.
    m_message->setAutoFillBackground(true);
    QPalette board = m_message->palette();
    board.setBrush(QPalette::Window, QBrush(ImageCanvas::checkerTile()));
    m_message->setPalette(board);
    m_stack->addWidget(m_message);

    m_videoPage = new QWidget(m_stack);
    auto* videoColumn = new QVBoxLayout(m_videoPage);
    videoColumn->setContentsMargins(0, 0, 0, 0);
    videoColumn->setSpacing(0);
    m_video = new VideoFrameView(m_videoPage);
    videoColumn->addWidget(m_video, 1);
    m_videoControls = new MediaPlayerControls(m_videoPage);
    ThemedBackground::install(m_videoControls);
    videoColumn->addWidget(m_videoControls);
    m_stack->addWidget(m_videoPage);

    m_audioPage = new QWidget(m_stack);
    auto* audioColumn = new QVBoxLayout(m_audioPage);
    audioColumn->setSpacing(24);
    audioColumn->addStretch();
    auto* waveform = new QLabel(m_audioPage);
    waveform->setAlignment(Qt::AlignCenter);
    LiveLook::symbol(waveform, QStringLiteral("waveform"), AppColors::AppIconMuted, 48);
    audioColumn->addWidget(waveform);
    m_audioName = new QLabel(m_audioPage);
    m_audioName->setTextFormat(Qt::PlainText);
    m_audioName->setAlignment(Qt::AlignCenter);
    m_audioName->setFont(UiFont::system(13, QFont::Medium));
    LiveLook::textColor(m_audioName, AppColors::AppSecondary);
    audioColumn->addWidget(m_audioName);
    m_audioControls = new MediaPlayerControls(m_audioPage);
    m_audioControls->setMaximumSize(420, 44);
    audioColumn->addWidget(m_audioControls, 0, Qt::AlignHCenter);
    audioColumn->addStretch();
    ThemedBackground::install(m_audioPage);
    m_stack->addWidget(m_audioPage);

    column->addWidget(buildBar());
    // The path's colour follows the appearance, the words the language.
    LiveLook::follow(m_host.get(), [this] {
        // Before the first show() there is neither a file nor a refusal, and both calls return at
        // once.
        refreshBar();
        showRefusal();
    });
}

// Playback stops while the host and its video widget still exist; the members are destroyed only
// after this body.
MediaPreview::~MediaPreview()
{
    if (m_player)
        m_player->stop();
}

QWidget* MediaPreview::buildBar()
{
    auto* bar = new QWidget(m_host.get());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    m_path = new QLabel(bar);
    m_path->setTextFormat(Qt::PlainText);
    // The path's own width is ignored by the layout, so a long path is cut off instead of widening
    // the pane.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_path, 1);
    m_dimensions = barLabel(bar, AppColors::AppTertiary);
    m_size = barLabel(bar, AppColors::AppTertiary);
    // The size text contains a translated word for small files, so it is composed again with the
    // look and language.
    LiveLook::follow(m_size, [this] { m_size->setText(fileSizeText()); });
    m_zoomOut = symbolButton(QStringLiteral("minus.magnifyingglass"), bar);
    m_zoomText = barLabel(bar, AppColors::AppSecondary);
    // The fixed width keeps the buttons beside it from shifting as the percentage gains or loses a
    // digit.
    m_zoomText->setFixedWidth(40);
    m_zoomText->setAlignment(Qt::AlignCenter);
    m_zoomIn = symbolButton(QStringLiteral("plus.magnifyingglass"), bar);
    m_actualSize = new QToolButton(bar);
    m_actualSize->setAutoRaise(true);
    m_actualSize->setText(QStringLiteral("1:1"));
    m_actualSize->setFont(UiFont::system(10, QFont::Medium));
    m_actualSize->setFocusPolicy(Qt::NoFocus);
    LiveLook::textColor(m_actualSize, AppColors::AppTertiary);
    PointingHandCursor::apply(m_actualSize);
    m_openButton = symbolButton(QStringLiteral("arrow.up.right.square"), bar);
    // The order in this list is the order from left to right in the bar.
    for (QWidget* item : std::initializer_list<QWidget*> {m_dimensions, m_size, m_zoomOut, m_zoomText, m_zoomIn, m_actualSize, m_openButton})
        row->addWidget(item);
    QObject::connect(m_zoomOut, &QToolButton::clicked, bar, [this] { zoomOut(); });
    QObject::connect(m_zoomIn, &QToolButton::clicked, bar, [this] { zoomIn(); });
    QObject::connect(m_actualSize, &QToolButton::clicked, bar, [this] { actualSize(); });
    QObject::connect(m_openButton, &QToolButton::clicked, bar, [this] {
        if (m_file && m_open)
            m_open(m_file->url);
    });
    ThemedBackground::install(bar);
    return bar;
}

QWidget* MediaPreview::widget()
{
    return m_host.get();
}

void MediaPreview::show(const OpenFile& file, bool visible)
{
    // The same url and kind again leave the zoom, the player and the facts already read as they
    // are, and only the bar is refreshed.
    const bool newFile = !m_file || m_file->url != file.url || m_file->kind != file.kind;
    m_file = file;
    if (newFile)
        showKind(file);
    refreshBar();
}

void MediaPreview::showKind(const OpenFile& file)
{
    // Everything known of the last file goes before the new one is read, so the bar never pairs
    // the new name with old dimensions or an old size.
    m_imageSize.reset();
    m_fileSize.reset();
    m_refusal.reset();
    m_zoom = ImageZoom();
    // The null image also holds fitIfReady() back until the new picture has arrived.
    m_canvas->setImage(QImage());
    const QString name = QFileInfo(file.url.toLocalFile()).fileName();
    if (file.kind == FileKind::Image) {
        m_stack->setCurrentWidget(m_scroll);
    } else if (file.kind == FileKind::Video || file.kind == FileKind::Audio) {
        // A new file gets a new player; the old one stops where it was.
        if (m_player) {
            // deleteLater() takes effect only back in the event loop, so the pause is what
            // silences the old player now.
            m_player->pause();
            m_player->deleteLater();
        }
        m_player = new QMediaPlayer(m_host.get());
        // The player's own failure (no decoder, no sound device) is said in place of a silent black pane.
        QObject::connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), m_host.get(),
                         [this, player = m_player.data()](QMediaPlayer::Error error) {
                             // A replaced player can still report an error before it is deleted.
                             // The comparison keeps that from covering the new file's page.
                             if (error != QMediaPlayer::NoError && player == m_player)
                                 showMessage(QStringLiteral("Cannot play this file: %1").arg(player->errorString()));
                         });
        if (file.kind == FileKind::Video) {
            m_player->setVideoOutput(m_video->surface());
            // If the other page's controls still hold the old player, they let go of it when its
            // destroyed signal arrives.
            m_videoControls->setPlayer(m_player);
            m_stack->setCurrentWidget(m_videoPage);
        } else {
            m_audioControls->setPlayer(m_player);
            m_audioName->setText(name);
            m_stack->setCurrentWidget(m_audioPage);
        }
        // The media is set last, with the output and the error handler in place and the page
        // chosen. An error reported at once would otherwise be missed, or its message page
        // switched away again.
        m_player->setMedia(file.url);
    } else {
        m_stack->setCurrentWidget(m_audioPage);
    }
    // Video and audio are read too, for the size shown in the bar.
    startReading(file);
}

// Works from its arguments alone and touches no widget. An empty image means that none was asked
// for; a failed decode is a result that holds its reason. takeFacts() relies on this difference.
MediaPreview::Facts MediaPreview::readFacts(const QString& path, bool decodeImage)
{
    Facts facts;
    const QFileInfo info(path);
    if (info.exists() && info.isFile())
        facts.fileSize = info.size();
    if (decodeImage)
        facts.image = ImageDecoder::decode(path);
    return facts;
}

QString MediaPreview::sizeText(qint64 bytes, const L10n& l10n)
{
    // Below 1000 the exact count is shown in the user's language, as in "999 bytes". From there on
    // units of 1000 with one decimal are used, so 1500 becomes "1.5 kB". The English locale fixes
    // the decimal point.
    if (bytes >= 0 && bytes < 1000)
        return l10n.text(QStringLiteral("%1 bytes"), QStringLiteral("%1 バイト")).arg(bytes);
    return QLocale(QLocale::English).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

void MediaPreview::startReading(const OpenFile& file)
{
    const QString path = file.url.toLocalFile();
    const bool image = file.kind == FileKind::Image;
    m_facts.runNewest(m_host.get(), m_reads, [this, path, image]() -> BackgroundWorker::Finish {
        // readFacts() runs in the capture, that is, while the job itself runs. The returned
        // function only carries the finished facts to takeFacts(), which touches widgets.
        return [this, facts = readFacts(path, image)] { takeFacts(facts); };
    });
}

void MediaPreview::waitForFacts()
{
    m_facts.finishAll();
    // Runs the events queued by now, so that a result waiting in the queue is taken before this
    // returns.
    QCoreApplication::processEvents();
}

void MediaPreview::takeFacts(const Facts& facts)
{
    if (!m_file)
        return;
    m_fileSize = facts.fileSize;
    m_refusal.reset();
    if (facts.image && facts.image->ok()) {
        m_imageSize = facts.image->value().size();
        m_canvas->setImage(facts.image->value());
        // The page has to be current before the fit, since fitIfReady() refuses while the scroll
        // area is hidden.
        m_stack->setCurrentWidget(m_scroll);
        fitIfReady();
    } else if (facts.image) {
        // The reason is kept, not just its text, so that showRefusal() can word it again after a
        // change of language.
        m_refusal = facts.image->reason();
        // This refusal carries the picture's dimensions, so the bar can show them although nothing
        // was decoded.
        if (m_refusal->kind == ImageDecoder::Refusal::Kind::TooLarge)
            m_imageSize = m_refusal->size;
        showRefusal();
    }
    // Needed for video, audio and refused images too, because it refreshes the bar, where the file
    // size now appears.
    applyZoom();
}

void MediaPreview::showMessage(const QString& text)
{
    m_messageText->setText(text);
    m_stack->setCurrentWidget(m_message);
}

void MediaPreview::showRefusal()
{
    if (!m_refusal)
        return;
    showMessage(L10nEnvironment::of(m_messageText).failure(failureOf(*m_refusal)));
}

// Called when an image arrives and when the pane is resized, so whichever comes last makes the
// fit. Once it is done, later resizes leave the reader's zoom alone.
void MediaPreview::fitIfReady()
{
    if (m_canvas->image().isNull() || m_zoom.initialFitDone())
        return;
    const QSize pane = m_scroll->viewport()->size();
    if (pane.isEmpty() || !m_scroll->isVisible())
        return;
    m_zoom.fitOnce(m_canvas->image().size(), pane);
    applyZoom();
}

// m_zoom holds the zoom, and the canvas and the percentage are copies of it. Each change to m_zoom
// by a button, the wheel or a pinch has to be followed by this call to become visible.
void MediaPreview::applyZoom()
{
    m_canvas->setPaneSize(m_scroll->viewport()->size());
    m_canvas->setZoom(m_zoom.zoom());
    refreshBar();
}

void MediaPreview::zoomOut()
{
    m_zoom.zoomOut();
    applyZoom();
}

void MediaPreview::zoomIn()
{
    m_zoom.zoomIn();
    applyZoom();
}

void MediaPreview::actualSize()
{
    m_zoom.actualSize();
    applyZoom();
}

void MediaPreview::refreshBar()
{
    if (!m_file)
        return;
    // Without a path namer the bare file name is shown, styled as a file outside the project.
    const ShownPath shown = m_namePath ? m_namePath(*m_file) : ShownPath {QFileInfo(m_file->url.toLocalFile()).fileName(), false};
    m_path->setText(shown.text);
    m_path->setFont(shown.inProject ? UiFont::monospaced(10) : UiFont::system(12, QFont::Medium));
    // The colours are copied into the label's palette, so they follow a change of appearance only
    // when this runs again.
    QPalette palette = m_path->palette();
    palette.setColor(QPalette::WindowText, shown.inProject ? AppColors::color(AppColors::AppTertiary, m_host->palette())
                                                           : m_host->palette().color(QPalette::WindowText));
    m_path->setPalette(palette);
    m_dimensions->setVisible(m_imageSize.has_value());
    m_dimensions->setText(dimensionsText());
    m_size->setVisible(m_fileSize.has_value());
    m_size->setText(fileSizeText());
    const bool image = m_file->kind == FileKind::Image;
    for (QWidget* item : std::initializer_list<QWidget*> {m_zoomOut, m_zoomText, m_zoomIn, m_actualSize})
        item->setVisible(image);
    m_zoomText->setText(m_zoom.percentText());
}

QString MediaPreview::pathText() const
{
    return m_path->text();
}

// Reads like "640 x 480", and is empty while no size is known.
QString MediaPreview::dimensionsText() const
{
    return m_imageSize ? QStringLiteral("%1 x %2").arg(m_imageSize->width()).arg(m_imageSize->height()) : QString();
}

QString MediaPreview::fileSizeText() const
{
    return m_fileSize ? sizeText(*m_fileSize, L10nEnvironment::of(m_size)) : QString();
}

QString MediaPreview::zoomText() const
{
    return m_zoomText->text();
}

// The label keeps its last text after another page is shown, so the text counts only while the
// message page is current.
QString MediaPreview::messageText() const
{
    return m_stack->currentWidget() == m_message ? m_messageText->text() : QString();
}
