/*
 * Exercises the path from an image or audio file to what the preview displays: zoom arithmetic,
 * decoding with a pixel cap, then the whole preview widget. The helpers write real files into a
 * temporary folder, including a PNG whose header claims far more pixels than it carries, and wrap
 * a path as the OpenFile the preview takes. Image facts arrive after show returns, so the image
 * tests call waitForFacts before they read any text or geometry. The audio test checks the
 * player's identity, source and state, not playback.
 */
#include "preview/ImageCanvas.h"
#include "preview/ImageDecoder.h"
#include "preview/ImageZoom.h"
#include "preview/MediaPlayerControls.h"
#include "preview/MediaPreview.h"
#include "language/L10nEnvironment.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <array>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Computes the checksum that closes a PNG chunk, bit by bit without a table. A reader may reject a
// chunk whose checksum is wrong, and the size test would then fail for another reason than size.
quint32 pngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // Works from the lowest bit. The term 0u - (crc & 1u) is all ones when that bit is set and
        // zero otherwise, so the constant is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// The file format follows the extension in name. The check is an EXPECT because a fatal ASSERT
// returns nothing and cannot be used in a function that returns a value.
QString writeImage(const QTemporaryDir& folder, const QString& name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before saving.
    image.fill(Qt::red);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// A PNG whose header claims `width` × `height` pixels with almost no data behind it: what a small
// file that unpacks to gigabytes looks like to a reader.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk;
    // The length counts the data alone, while the checksum below covers type and data. Both are
    // stored big-endian, so they are swapped before their four bytes are copied from memory.
    const quint32 length = qToBigEndian(quint32(data.size()));
    chunk.append(reinterpret_cast<const char*>(&length), 4);
    chunk.append(type + data);
    const quint32 crc = qToBigEndian(pngCrc(type + data));
    chunk.append(reinterpret_cast<const char*>(&crc), 4);
    return chunk;
}

// The name is fixed, so a second call in the same folder overwrites the first file. The file
// object closes on return, which flushes the bytes before the caller reads them.
QString writeHugeHeaderPng(const QTemporaryDir& folder, quint32 width, quint32 height)
{
    QByteArray header;
    const quint32 bigWidth = qToBigEndian(width);
    const quint32 bigHeight = qToBigEndian(height);
    header.append(reinterpret_cast<const char*>(&bigWidth), 4);
    header.append(reinterpret_cast<const char*>(&bigHeight), 4);
    // The explicit length matters: these bytes include zeros, and appending them as a plain C
    // string would stop at the first one. With two four-byte sizes before them the header comes to
    // 13 bytes.
    header.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", header);
    png += pngChunk("IDAT", QByteArray("\x78\x9c", 2));
    png += pngChunk("IEND", QByteArray());
    const QString path = folder.filePath(QStringLiteral("huge.png"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    return path;
}

// Passed to the preview as its path function, so the test can tell this text from the plain file
// name shown when no function is given.
MediaPreview::ShownPath projectPath(const OpenFile& file)
{
    return {QStringLiteral("assets/") + file.url.fileName(), true};
}

// Sets only the address and the kind; the other fields keep their defaults.
OpenFile mediaFile(const QString& path, FileKind kind)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(path);
    file.kind = kind;
    return file;
}

}  // namespace

TEST(ImageZoomTest, FirstShowingFitsLargeImagesAndLeavesSmallOnesAtTheirSize)
{
    // The expected zoom is the smaller of the two pane-to-image ratios, never above 1. For 1000 x
    // 100 in 400 x 300 the ratios are 0.4 and 3, giving 0.4; for 200 x 100 they are 2 and 3,
    // giving 1.
    const struct {
        QSizeF image;
        QSizeF pane;
        double zoom;
        const char* text;
    } cases[] = {
        {{800, 600}, {400, 300}, 0.5, "50%"},
        {{200, 100}, {400, 300}, 1.0, "100%"},
        {{400, 300}, {400, 300}, 1.0, "100%"},
        {{1000, 100}, {400, 300}, 0.4, "40%"},
        // The fit may go below the lower limit of the buttons and gestures.
        {{40000, 300}, {400, 300}, 0.01, "1%"},
    };
    for (const auto& c : cases) {
        ImageZoom zoom;
        zoom.fitOnce(c.image, c.pane);
        EXPECT_DOUBLE_EQ(zoom.zoom(), c.zoom);
        EXPECT_DOUBLE_EQ(zoom.baseZoom(), c.zoom);
        EXPECT_EQ(zoom.percentText(), QString::fromLatin1(c.text));
        // Only the first showing fits.
        zoom.zoomIn();
        // The second call must change nothing: after a fit of 0.5 and one step of 0.25 the zoom
        // stays 0.75.
        zoom.fitOnce(c.image, c.pane);
        EXPECT_DOUBLE_EQ(zoom.zoom(), std::min(10.0, c.zoom + 0.25));
    }
}

TEST(ImageZoomTest, StepsAndGesturesStayWithinTheLimits)
{
    ImageZoom zoom;
    zoom.gestureChanged(0.2);
    zoom.gestureEnded();
    EXPECT_DOUBLE_EQ(zoom.zoom(), 0.2);
    // A step is 0.25, so 0.2 would become -0.05; it stops at the lower limit 0.1.
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.zoom(), 0.1);
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.zoom(), 0.1);

    zoom.gestureChanged(200);
    zoom.gestureEnded();
    EXPECT_DOUBLE_EQ(zoom.zoom(), 10);
    // From 10 down one step is 9.75, so the next gesture's factor brings it to 9.9. Another step
    // would give 10.15 and stops at 10.
    zoom.zoomOut();
    zoom.gestureChanged(9.9 / 9.75);
    zoom.gestureEnded();
    EXPECT_NEAR(zoom.zoom(), 9.9, 1e-9);
    zoom.zoomIn();
    EXPECT_DOUBLE_EQ(zoom.zoom(), 10);

    // A pinch works from where the last one ended, and stops at the limit.
    zoom.actualSize();
    zoom.gestureChanged(2);
    EXPECT_DOUBLE_EQ(zoom.zoom(), 2);
    EXPECT_DOUBLE_EQ(zoom.baseZoom(), 1);
    // A gesture factor applies to the base zoom, which moves only when the gesture ends. So 0.01
    // is clamped to 0.1, yet the following factor 3 gives 3 and not 0.3; after the end, factor 2
    // on base 3 gives 6.
    zoom.gestureChanged(0.01);
    EXPECT_DOUBLE_EQ(zoom.zoom(), 0.1);
    zoom.gestureChanged(3);
    zoom.gestureEnded();
    zoom.gestureChanged(2);
    EXPECT_DOUBLE_EQ(zoom.zoom(), 6);
    zoom.gestureEnded();
    zoom.actualSize();
    EXPECT_EQ(zoom.percentText(), QStringLiteral("100%"));
}

TEST(ImageDecoderTest, RefusesImagesOverThePixelCapBeforeDecoding)
{
    QTemporaryDir folder;
    // The file has almost no pixel data, so the answer TooLarge, not Unreadable, shows that the
    // size in the header is judged first.
    const QString huge = writeHugeHeaderPng(folder, 20000, 20000);
    EXPECT_EQ(ImageDecoder::headerSize(huge), QSize(20000, 20000));
    const auto result = ImageDecoder::decode(huge);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.reason(), (ImageDecoder::Refusal {ImageDecoder::Refusal::Kind::TooLarge, QSize(20000, 20000)}));

    const QString small = writeImage(folder, QStringLiteral("small.png"), QSize(20, 10));
    ASSERT_TRUE(ImageDecoder::decode(small).ok());
    EXPECT_EQ(ImageDecoder::decode(small).value().size(), QSize(20, 10));
    // The cap counts pixels: 200 is exactly allowed, 199 is not.
    EXPECT_TRUE(ImageDecoder::decode(small, 200).ok());
    EXPECT_EQ(ImageDecoder::decode(small, 199).reason().kind, ImageDecoder::Refusal::Kind::TooLarge);

    QFile notImage(folder.filePath(QStringLiteral("fake.png")));
    ASSERT_TRUE(notImage.open(QIODevice::WriteOnly));
    notImage.write("not an image at all");
    notImage.close();
    EXPECT_EQ(ImageDecoder::decode(notImage.fileName()).reason().kind, ImageDecoder::Refusal::Kind::Unreadable);
    // A missing file gives the same reason as a file with the wrong content.
    EXPECT_EQ(ImageDecoder::decode(folder.filePath(QStringLiteral("gone.png"))).reason().kind,
              ImageDecoder::Refusal::Kind::Unreadable);
}

TEST(MediaPreviewTest, ALargeImageStartsFittedWithItsSizesInTheBar)
{
    QTemporaryDir folder;
    const QString path = writeImage(folder, QStringLiteral("photo.png"), QSize(800, 600));
    QList<QUrl> opened;
    MediaPreview preview(&projectPath, [&](const QUrl& url) { opened << url; });
    QWidget* widget = preview.widget();
    widget->resize(400, 340);
    widget->show();
    // The widget has its size and is shown before the image arrives, so the first fit has a pane
    // to measure.
    preview.show(mediaFile(path, FileKind::Image), true);
    preview.waitForFacts();

    EXPECT_EQ(preview.pathText(), QStringLiteral("assets/photo.png"));
    EXPECT_EQ(preview.dimensionsText(), QStringLiteral("800 x 600"));
    EXPECT_EQ(preview.fileSizeText(), MediaPreview::sizeText(QFileInfo(path).size()));
    // The exact fit is left open because it depends on the room left in the widget; the drawn
    // rectangle must agree with whatever zoom was chosen, rounded to whole pixels.
    EXPECT_LT(preview.zoom().zoom(), 1.0);
    EXPECT_EQ(preview.zoomText(), preview.zoom().percentText());
    EXPECT_EQ(preview.canvas()->imageRect().size(), (QSize(int(std::lround(800 * preview.zoom().zoom())), int(std::lround(600 * preview.zoom().zoom())))));

    preview.actualSize();
    EXPECT_EQ(preview.zoomText(), QStringLiteral("100%"));
    EXPECT_EQ(preview.canvas()->imageRect().size(), QSize(800, 600));
    preview.zoomIn();
    EXPECT_EQ(preview.zoomText(), QStringLiteral("125%"));
}

TEST(MediaPreviewTest, UnreadableAndOversizedImagesShowAMessage)
{
    QTemporaryDir folder;
    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("garbage");
    broken.close();
    // Both callbacks are empty here, so the path text falls back to the file's name.
    MediaPreview unreadable({}, {});
    unreadable.widget()->resize(320, 260);
    unreadable.show(mediaFile(broken.fileName(), FileKind::Image), true);
    unreadable.waitForFacts();
    EXPECT_EQ(unreadable.messageText(), QStringLiteral("Cannot preview this file"));
    // The message stands on the checkerboard the image would have had: squares of both greys.
    const QImage painted = unreadable.widget()->grab().toImage();
    // Pixels 3 and 11 fall in neighbouring squares, so the four points cover each pairing of rows
    // 0 and 1 with columns 0 and 1.
    for (const auto& [x, y, row, column] : {std::array {3, 3, 0, 0}, std::array {11, 3, 0, 1}, std::array {3, 11, 1, 0}, std::array {11, 11, 1, 1}})
        EXPECT_EQ(painted.pixel(x, y), ImageCanvas::checkerColor(row, column).rgb()) << x << "," << y;
    EXPECT_EQ(unreadable.dimensionsText(), QString());
    // The word written above is 7 bytes long; the file size is shown even when the image cannot be
    // read.
    EXPECT_EQ(unreadable.fileSizeText(), MediaPreview::sizeText(7));
    EXPECT_EQ(unreadable.pathText(), QStringLiteral("broken.png"));

    MediaPreview oversized({}, {});
    oversized.show(mediaFile(writeHugeHeaderPng(folder, 20000, 20000), FileKind::Image), true);
    oversized.waitForFacts();
    EXPECT_EQ(oversized.messageText(),
              QStringLiteral("This image is too large to preview (20000 x 20000 pixels). Open it in another application."));
    // The dimensions come from the header, so they are known although the image was refused.
    EXPECT_EQ(oversized.dimensionsText(), QStringLiteral("20000 x 20000"));

    // The size limit is this app's own: it reads in the window's language, and follows it.
    L10nEnvironment::set(oversized.widget(), L10n {AppLanguage::Ja});
    EXPECT_EQ(oversized.messageText(),
              QStringLiteral("この画像は大きすぎてプレビューできません（20000 x 20000 ピクセル）。別のアプリケーションで開いてください。"));
    L10nEnvironment::set(unreadable.widget(), L10n {AppLanguage::Ja});
    EXPECT_EQ(unreadable.messageText(), QStringLiteral("Cannot preview this file")) << "a text that has only English";
}

TEST(MediaPreviewTest, SizesAndTimesReadAsPeopleWriteThem)
{
    EXPECT_EQ(MediaPreview::sizeText(512), QStringLiteral("512 bytes"));
    EXPECT_EQ(MediaPreview::sizeText(512, L10n {AppLanguage::Ja}), QStringLiteral("512 バイト"));
    // Units are decimal: 1,100,000 bytes are 1.1 million.
    EXPECT_EQ(MediaPreview::sizeText(1100000), QStringLiteral("1.1 MB"));
    EXPECT_EQ(MediaPlayerControls::timeText(65000, 200000), QStringLiteral("1:05 / 3:20"));
    // Times are in milliseconds. 3,725,000 is 1 hour, 2 minutes and 5 seconds, and a length with
    // hours makes the position show hours as well.
    EXPECT_EQ(MediaPlayerControls::timeText(0, 3725000), QStringLiteral("0:00:00 / 1:02:05"));
    EXPECT_EQ(ImageCanvas::checkerColor(0, 0), QColor::fromRgbF(0.15, 0.15, 0.15));
    EXPECT_EQ(ImageCanvas::checkerColor(0, 1), QColor::fromRgbF(0.12, 0.12, 0.12));
}

TEST(MediaPreviewTest, AudioGetsANewPlayerWhenItsFileMovesAndNothingPlaysByItself)
{
    QTemporaryDir folder;
    MediaPreview preview({}, {});
    // The audio files are never written; a player is made from the address alone.
    preview.show(mediaFile(folder.filePath(QStringLiteral("a.wav")), FileKind::Audio), true);
    QMediaPlayer* first = preview.player();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state(), QMediaPlayer::StoppedState);
    // Showing the same file again must keep the player, since a new one would lose the position.
    preview.show(mediaFile(folder.filePath(QStringLiteral("a.wav")), FileKind::Audio), true);
    EXPECT_EQ(preview.player(), first);
    preview.show(mediaFile(folder.filePath(QStringLiteral("b.wav")), FileKind::Audio), true);
    EXPECT_NE(preview.player(), first);
    EXPECT_EQ(preview.player()->media().request().url().fileName(), QStringLiteral("b.wav"));
    EXPECT_EQ(preview.player()->state(), QMediaPlayer::StoppedState);
}
