/*
 * Builds each screen of the catalogue over a filled store and looks for text, icons and frames
 * with too little contrast, words cut although there is room, labels without their field, and text
 * in the wrong language. Each check returns its findings as strings, an empty list meaning none,
 * and the tests print them on failure. Contrast is measured on one grabbed picture per call; list
 * rows are painted again into PaintRecorder, as their text belongs to no widget. ShownScreen
 * builds a screen and waits for its work, and settle() has to follow every later change before the
 * screen is looked at.
 */
#include "AppStateFixture.h"
#include "AgentSchedule.h"
#include "ChatSessionManager.h"
#include "CloudTrigger.h"
#include "CloudTriggerState.h"
#include "FileTreeActions.h"
#include "ScheduleActions.h"
#include "ScheduleReader.h"
#include "SessionTabsState.h"
#include "Catalogues.h"
#include "panes/CenterPaneArea.h"
#include "window/ContentView.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "window/ScreenCatalog.h"
#include "SessionHistoryService.h"
#include "ShownTextContrast.h"
#include "window/SidePanelRouter.h"
#include "window/SidePanels.h"
#include "SkillUsageService.h"
#include "editor/SyntaxHighlightTextView.h"
#include "lists/SidebarState.h"
#include "schedules/ScheduleEditorView.h"
#include "skills/SkillTotalsChart.h"
#include "theme/ColorContrast.h"
#include "theme/ReadableStyle.h"
#include "WindowState.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsEffect>
#include <QGraphicsTextItem>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimeZone>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <functional>
#include <memory>

using namespace QtCharts;

namespace {

// Brings layout, painting and deletion up to date. Several rounds are run because handling one
// event can post others, such as a new layout after a palette change. Deferred deletions are sent
// by hand, since processEvents() leaves them waiting when no event loop is running, and old
// widgets would still be found as children.
void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What the fixture puts in the store, shown as it is in either language.
const QStringList kFixtureTexts = {"writer", "Drafts release notes", "summarise-release-notes", "Summarises a release",
                                   "tidy-imports", "Tidies imports", "reference.md", "Write notes.", "views_tests-",
                                   "proofreader", "Checks the notes", "Draft the weekly notes", "Weekly digest",
                                   "Summarise the release", "Here is the summary", "git log", "site", "main.cpp",
                                   "notes.md", "logo.png", "Release notes", "origin", "release", "Draft the changelog",
                                   "failed to push", "int main",
                                   // The scope chip names "All Projects" in English in both languages.
                                   "All Projects"};

// Texts that are the same in both languages: names of tools, models and formats, and what the app
// shows untranslated on purpose.
const QStringList kSameInBothLanguages = {
    "Claude", "Codex", "Markdown", "Extraction", "LLM-based memory extraction", "DB Sync", "FTS5 full-text search",
    "Embedding", "Vector semantic search", "Brindlow", "Agent", "Skill", "Open in Default", "Switch Tab 1\u20139",
    "CLI", "Shell", "HISTORY", "View All...", "Resumable", "Quick Start", "Configure & Start\u2026", "FROM AGENT",
    "CLAUDE CLI", "[arg1] [arg2]", "ACTIVE",
    // A timetable is described in English in both languages, locally and in the cloud.
    "Weekdays at 09:00 UTC", "Every 1h",
    // The agent tool's own tool names.
    "Read", "Edit", "Write", "Bash", "Grep", "Glob", "WebSearch", "WebFetch",
    // The chat's own texts are Japanese in both languages.
    "メッセージを入力...", "考えています...",
};

// The colour most pixels of `area` in `shot` have, leaving out those `ink` covers (an icon's opaque
// pixels, placed in the shot): the surface whatever is in the area is drawn on.
QColor surfaceIn(const QImage& shot, const QRect& area, const QImage& ink = QImage(), const QRect& inkArea = QRect())
{
    QHash<QRgb, int> counts;
    // The area is clipped to the picture first, as reading a pixel outside it is not allowed.
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!ink.isNull() && inkArea.contains(x, y)) {
                // The icon's picture may have more pixels than the place it takes, so the position
                // is scaled. With inkArea starting at 10 and 16 wide, and ink 32 wide, x = 14
                // reads ink column 4 * 32 / 16 = 8. Pixels the icon covers even faintly are left
                // out.
                const QPoint at((x - inkArea.left()) * ink.width() / inkArea.width(),
                                (y - inkArea.top()) * ink.height() / inkArea.height());
                if (qAlpha(ink.pixel(at)) > 0)
                    continue;
            }
            ++counts[shot.pixel(x, y)];
        }
    }
    // If no pixel was counted, the result is black. When two colours are equally frequent, the one
    // the hash yields first wins, and that order is not fixed.
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    }
    return QColor::fromRgb(most);
}

// How opaque `widget` comes out: the opacity effects on it and on its parents up to `screen`.
qreal drawnOpacity(const QWidget* widget, const QWidget* screen)
{
    // Nested effects multiply: 0.5 on a label inside a panel at 0.8 gives 0.4. A disabled effect
    // counts as 1, and the effect on the screen itself is included before the walk stops.
    qreal opacity = 1.0;
    for (const QWidget* current = widget; current; current = current->parentWidget()) {
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(current->graphicsEffect()))
            opacity *= effect->isEnabled() ? effect->opacity() : 1.0;
        if (current == screen)
            break;
    }
    return opacity;
}

// `colour` as it comes out over `surface` at `opacity`.
QColor drawnOver(const QColor& colour, qreal opacity, const QColor& surface)
{
    // The colour's own alpha and the opacity multiply before blending. Black at alpha 0.5 and
    // opacity 0.5 has a weight of 0.25, so over white each channel comes out at 0.75. The surface
    // is taken to be opaque.
    const qreal alpha = colour.alphaF() * opacity;
    return QColor::fromRgbF(colour.redF() * alpha + surface.redF() * (1 - alpha),
                            colour.greenF() * alpha + surface.greenF() * (1 - alpha),
                            colour.blueF() * alpha + surface.blueF() * (1 - alpha));
}

// The mean colour of the inked pixels of an icon; invalid for a blank one. A small symbol drawn in
// thin strokes has few fully opaque pixels, so every clearly inked one counts.
QColor inkOf(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0;
    int solid = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor pixel = pixels.pixelColor(x, y);
            if (pixel.alpha() < 96)
                continue;
            // Each counted pixel weighs the same whatever its alpha, so a half covered edge pixel
            // adds its full colour and does not pale the mean.
            red += pixel.redF();
            green += pixel.greenF();
            blue += pixel.blueF();
            ++solid;
        }
    }
    return solid ? QColor::fromRgbF(red / solid, green / solid, blue / solid) : QColor();
}

// The largest contrast any pixel of the ring just inside `frame` has against `surface`.
double ringContrast(const QImage& shot, const QRect& frame, const QColor& surface)
{
    // Starts at 1.0, the ratio of a colour with itself, which is also the result when the frame
    // lies outside the picture. The ring is two pixels wide on each side, so a border drawn one
    // pixel further in is still found.
    double best = 1.0;
    const QRect inside = frame & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const bool onRing = x <= inside.left() + 1 || x >= inside.right() - 1 || y <= inside.top() + 1
                                || y >= inside.bottom() - 1;
            if (onRing)
                best = std::max(best, ColorContrast::ratio(QColor::fromRgb(shot.pixel(x, y)), surface));
        }
    }
    return best;
}

// Names the widget by class, text, up to four parent classes, nearest first, and its place in the
// window, so that a finding can be traced in a large screen. The number of opening brackets
// written so far serves as the depth counter.
QString describe(const QWidget* widget, const QString& text)
{
    QString chain;
    for (const QWidget* p = widget->parentWidget(); p && chain.count(QLatin1Char('<')) < 4; p = p->parentWidget())
        chain += QStringLiteral("<") + QString::fromLatin1(p->metaObject()->className());
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return QStringLiteral("%1 \"%2\" [%3 @%4,%5 %6x%7]").arg(QString::fromLatin1(widget->metaObject()->className()), text, chain).arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height());
}

// Stricter than isVisibleTo(): a child that is a window of its own, such as a menu, does not
// appear in the screen's picture, and a widget scrolled or clipped out of sight has an empty
// visible region. Neither could be measured there.
bool shownOn(const QWidget* widget, const QWidget* screen)
{
    return widget->window() == screen->window() && widget->isVisibleTo(screen) && !widget->visibleRegion().isEmpty();
}

// The part of `screen`'s picture `widget` takes.
QRect areaOf(const QWidget* widget, const QWidget* screen)
{
    // Covers the visible part alone, so a label 200 wide of which a scroll area shows 50 gives an
    // area 50 wide. The visible region is in the widget's coordinates and is moved into the
    // screen's.
    return widget->visibleRegion().boundingRect().translated(widget->mapTo(screen, QPoint(0, 0)));
}

// The text a widget shows itself, in a form plain enough to read.
QString ownText(const QWidget* widget)
{
    // A label holding rich text yields nothing, because its tags would be read as words and its
    // colours may differ from the palette's. Widgets of other kinds yield an empty string as well,
    // which the callers skip.
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()) ? label->text() : QString();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* elided = qobject_cast<const ElidedLabel*>(widget))
        return elided->text();
    return QString();
}

// Whether `text` is one symbol drawn in a font (a pencil, a book) rather than words.
bool isSymbol(const QString& text)
{
    // Works on one UTF-16 unit, so a character stored as a surrogate pair has size 2 and is judged
    // as words. A plus sign is a mathematical symbol and counts; an ellipsis is punctuation and
    // does not.
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 1)
        return false;
    switch (trimmed.at(0).category()) {
    case QChar::Symbol_Other:
    case QChar::Symbol_Math:
        return true;
    default:
        return false;
    }
}

QColor ownTextColour(const QWidget* widget)
{
    // A colour set on the elided label itself wins over the palette. Otherwise the Active group is
    // read, so the answer does not depend on whether the test window has the focus.
    if (auto* elided = qobject_cast<const ElidedLabel*>(widget); elided && elided->textColor().isValid())
        return elided->textColor();
    return widget->palette().color(QPalette::Active, widget->foregroundRole());
}

void checkChart(const QChartView& chart, const QColor& surface, QStringList& findings)
{
    for (QAbstractAxis* axis : chart.chart()->axes()) {
        auto* values = qobject_cast<QValueAxis*>(axis);
        if (!values || values->labelFormat() != QLatin1String("%d"))
            continue;
        // Labels in the %d format lose their fraction, so the marks are rebuilt the same way to
        // see which coincide. An axis from 0 to 2 with five ticks has a step of 0.5 and reads 0,
        // 0, 1, 1, 2; removeDuplicates() then returns 2, which is a finding.
        QStringList marks;
        if (values->tickType() == QValueAxis::TicksDynamic) {
            // Repeated addition can overshoot the maximum by a rounding error, and the small
            // allowance keeps the last mark in.
            for (double mark = values->tickAnchor(); mark <= values->max() + 1e-9; mark += values->tickInterval())
                marks << QString::number(static_cast<qint64>(mark));
        } else {
            // With n ticks there are n - 1 steps; an axis with one tick would divide by zero, so
            // the divisor is at least 1.
            const double step = (values->max() - values->min()) / std::max(1, values->tickCount() - 1);
            for (int index = 0; index < values->tickCount(); ++index)
                marks << QString::number(static_cast<qint64>(values->min() + index * step));
        }
        if (marks.removeDuplicates() > 0)
            findings << QStringLiteral("a count axis repeats its marks: %1").arg(marks.join(QLatin1Char(',')));
    }
    for (const QGraphicsItem* item : chart.scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty())
            continue;
        if (text->toPlainText().endsWith(QStringLiteral("...")) || text->toPlainText().contains(QChar(0x2026)))
            findings << QStringLiteral("chart label cut: %1").arg(text->toPlainText());
        const double ratio = ColorContrast::ratio(text->defaultTextColor(), surface);
        if (ratio < ColorContrast::kText)
            findings << QStringLiteral("chart label %1 %2 on %3 %4")
                            .arg(text->toPlainText(), text->defaultTextColor().name(QColor::HexArgb), surface.name())
                            .arg(ratio, 0, 'f', 2);
    }
}

// A paint device that keeps what a delegate paints instead of drawing it: the areas it fills, with
// their colours, and each text with its pen, in the order painted.
class PaintRecorder : public QPaintDevice {
public:
    // Areas are kept in device coordinates, after the painter's transform, so that fills and texts
    // can be compared with each other.
    struct Fill {
        QRectF area;
        QColor colour;
    };
    struct Text {
        QRectF area;
        QString text;
        QColor pen;
        // The fills painted before it, last one on top.
        QList<Fill> under;
    };

    // The engine is constructed before m_size and m_texts, so it may only store the pointer here
    // and use the recorder later, while painting.
    explicit PaintRecorder(const QSize& size) : m_engine(this), m_size(size) {}
    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&m_engine); }
    const QList<Text>& texts() const { return m_texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // A fixed 96 dots per inch and a pixel ratio of 1 keep text sizes independent of the
        // display. Qt divides the scaled ratio by devicePixelRatioFScale(), so returning that very
        // value means 1.0 again.
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        default: return m_size.width();
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features makes QPainter hand over transforms and brushes as state instead
        // of working them out itself, so the engine applies m_transform on its own.
        explicit Engine(PaintRecorder* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& state) override
        {
            // Just the parts flagged as dirty are taken over; pen, brush and transform keep their
            // last value otherwise.
            if (state.state() & DirtyPen)
                m_pen = state.pen();
            if (state.state() & DirtyBrush)
                m_brush = state.brush();
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void fill(const QRectF& area)
        {
            // An outline alone, a gradient and a fully transparent brush are not recorded, so they
            // never count as the surface under a text. mapRect() gives the box around the
            // transformed area.
            if (m_brush.style() == Qt::SolidPattern && m_brush.color().alpha() > 0)
                m_fills.append({m_transform.mapRect(area), m_brush.color()});
        }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int index = 0; index < count; ++index)
                fill(rects[index]);
        }
        void drawRects(const QRect* rects, int count) override
        {
            for (int index = 0; index < count; ++index)
                fill(QRectF(rects[index]));
        }
        // A path or polygon is recorded as its bounding box, so a rounded row background includes
        // its corners. That suffices because the fills are later tested at the centre of a text.
        void drawPath(const QPainterPath& path) override { fill(path.boundingRect()); }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
        {
            fill(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect());
        }
        // Icons are left out on purpose of the fills: a picture beside a text is not the surface
        // under it.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // Text is drawn at its baseline, so the top of its box lies one ascent higher:
            // baseline 30 with ascent 12 and height 16 covers 18 to 34.
            const QFontMetricsF metrics(item.font());
            const QRectF area = m_transform.mapRect(
                QRectF(at.x(), at.y() - metrics.ascent(), item.width(), metrics.height()));
            // The text gets its own copy of the fills so far, so anything painted after it does
            // not count as lying under it.
            m_owner->m_texts.append({area, item.text(), m_pen.color(), m_fills});
        }

    private:
        PaintRecorder* m_owner;
        QPen m_pen;
        QBrush m_brush;
        QTransform m_transform;
        QList<Fill> m_fills;
    };

    Engine m_engine;
    QSize m_size;
    QList<Text> m_texts;
};

// The texts the delegates of `screen`'s lists paint, each row painted as it is, hovered and selected,
// whose contrast against what is painted under them falls short.
QStringList unreadableRows(QWidget* screen, const QImage& shot)
{
    QStringList findings;
    for (QAbstractItemView* view : screen->findChildren<QAbstractItemView*>()) {
        if (!shownOn(view->viewport(), screen) || !view->model())
            continue;
        const QColor base = surfaceIn(shot, areaOf(view->viewport(), screen));
        QList<QModelIndex> rows;
        // Asks the view what lies at each pixel line of its middle, which finds the rows in sight
        // for a list or a tree without knowing the model. A row many lines high answers with the
        // same index again, so it is added once.
        for (int y = 0; y < view->viewport()->height(); ++y) {
            const QModelIndex index = view->indexAt(QPoint(view->viewport()->width() / 2, y));
            if (index.isValid() && (rows.isEmpty() || rows.last() != index))
                rows << index;
        }
        for (const QModelIndex& index : rows) {
            const QStyle::State states[] = {QStyle::State_None, QStyle::State_MouseOver, QStyle::State_Selected};
            const char* const stateNames[] = {"", " hovered", " selected"};
            for (int which = 0; which < 3; ++which) {
                // A row that cannot be selected is never drawn selected, so that state is passed
                // over.
                if (which == 2 && !(index.flags() & Qt::ItemIsSelectable))
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(view->viewport());
                option.rect = view->visualRect(index);
                option.state |= QStyle::State_Enabled | states[which];
                option.font = view->font();
                option.showDecorationSelected = true;
                option.widget = view;
                // The recorder's fills are never cleared, so each painting of a row gets a fresh
                // one. The block below ends the painter before the records are read.
                PaintRecorder recorder(view->viewport()->size());
                {
                    QPainter painter(&recorder);
                    view->itemDelegate(index)->paint(&painter, option, index);
                }
                for (const PaintRecorder::Text& text : recorder.texts()) {
                    if (text.text.trimmed().isEmpty())
                        continue;
                    QColor under = base;
                    // Fills are laid over the view's own colour in painting order, counting those
                    // that hold the centre of the text. An opaque fill replaces what was there and
                    // a translucent one is blended, so a faint hover tint moves the surface just a
                    // little.
                    for (const PaintRecorder::Fill& fill : text.under) {
                        if (fill.area.contains(text.area.center()))
                            under = drawnOver(fill.colour, 1.0, under);
                    }
                    const QColor shown = drawnOver(text.pen, 1.0, under);
                    const double minimum = isSymbol(text.text) ? ColorContrast::kIcon : ColorContrast::kText;
                    const double ratio = ColorContrast::ratio(shown, under);
                    if (ratio < minimum)
                        findings << QStringLiteral("%1 row%2: \"%3\" %4 on %5 %6")
                                        .arg(QString::fromLatin1(view->metaObject()->className()),
                                             QString::fromLatin1(stateNames[which]), text.text,
                                             text.pen.name(QColor::HexArgb), under.name())
                                        .arg(ratio, 0, 'f', 2);
                }
            }
        }
    }
    return findings;
}

// Texts, icons and control frames of `screen` whose contrast against the surface they are drawn on
// falls short, and blank icons.
QStringList unreadable(QWidget* screen)
{
    // One picture serves all widgets, so it must be taken after the screen has settled.
    // findChildren() does not return the screen itself, which is why it is put in front of the
    // list.
    const QImage shot = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList findings;
    QList<QWidget*> widgets = screen->findChildren<QWidget*>();
    widgets.prepend(screen);
    for (QWidget* widget : widgets) {
        // Disabled controls are meant to look faint and are not held to the contrast limits.
        if (!shownOn(widget, screen) || !widget->isEnabled())
            continue;
        const QRect area = areaOf(widget, screen);
        const QPoint origin = widget->mapTo(screen, QPoint(0, 0));
        QColor surface = surfaceIn(shot, area);
        // A push button's text is drawn on its face, inside the frame it draws around it.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // Filled by hand, as initStyleOption() is protected in QPushButton. The style places
            // the contents by these features, and without them the face could include part of the
            // frame and give the wrong surface.
            QStyleOptionButton option;
            option.initFrom(button);
            option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
            if (button->isFlat())
                option.features |= QStyleOptionButton::Flat;
            const QRect face = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            surface = surfaceIn(shot, face.translated(origin) & area);
        }
        const qreal opacity = drawnOpacity(widget, screen);
        const QString text = ownText(widget);
        // A text drawn fully transparent is kept for its space, not shown (a tab's name until hovered).
        if (!text.trimmed().isEmpty() && ownTextColour(widget).alpha() > 0) {
            // A lone symbol stands for an icon, and reads as one.
            const double minimum = isSymbol(text) ? ColorContrast::kIcon : ColorContrast::kText;
            const double ratio = ColorContrast::ratio(drawnOver(ownTextColour(widget), opacity, surface), surface);
            if (ratio < minimum)
                findings << QStringLiteral("%1 %2 on %3 %4")
                                .arg(describe(widget, text), ownTextColour(widget).name(QColor::HexArgb), surface.name())
                                .arg(ratio, 0, 'f', 2);
        }
        // An icon and the place it is drawn at: a label's where its alignment puts it, an icon-only
        // button's in its middle, a button's with a text somewhere on its face.
        QImage icon;
        QRect iconArea;
        const Qt::LayoutDirection direction = widget->layoutDirection();
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap() && !label->pixmap()->isNull()) {
            // Size in pixels divided by the pixel ratio gives the size on screen, so a 32 pixel
            // picture at ratio 2 takes 16. visualAlignment() swaps left and right for languages
            // written from the right.
            icon = label->pixmap()->toImage();
            iconArea = QStyle::alignedRect(direction, QStyle::visualAlignment(direction, label->alignment()),
                                           label->pixmap()->size() / label->pixmap()->devicePixelRatio(),
                                           label->contentsRect());
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->icon().isNull()) {
            const QPixmap pixmap = button->icon().pixmap(button->iconSize());
            icon = pixmap.toImage();
            // With a text beside it the icon's place is not worked out: iconArea stays invalid and
            // the button's face is used as the surface further down.
            if (button->text().isEmpty())
                iconArea = QStyle::alignedRect(direction, Qt::AlignCenter, pixmap.size() / pixmap.devicePixelRatio(),
                                               button->rect());
        }
        if (!icon.isNull()) {
            // The surface under the icon is what shows around its strokes; a filled icon may cover
            // most of its own widget, so the margin around the widget counts too.
            const QColor under = iconArea.isValid()
                                     ? surfaceIn(shot, area.adjusted(-2, -2, 2, 2), icon, iconArea.translated(origin))
                                     : surface;
            const QColor ink = inkOf(icon);
            // A blank icon has no ink colour to compare. The ratio of 1.0 just fills the gap,
            // since the blank case is reported first.
            const double ratio = ink.isValid() ? ColorContrast::ratio(drawnOver(ink, opacity, under), under) : 1.0;
            if (!ink.isValid())
                findings << QStringLiteral("%1 blank icon").arg(describe(widget, text));
            else if (ratio < ColorContrast::kIcon)
                findings << QStringLiteral("%1 icon %2 on %3 %4")
                                .arg(describe(widget, text), ink.name(), under.name())
                                .arg(ratio, 0, 'f', 2);
        }
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                   .translated(box->mapTo(screen, QPoint(0, 0)));
            // The text of a check box can read well while its empty square disappears, so the
            // square's edge is measured on its own against the same surface.
            const double ratio = ringContrast(shot, mark, surface);
            if (ratio < ColorContrast::kIcon)
                findings << QStringLiteral("%1 check box frame %2").arg(describe(widget, text)).arg(ratio, 0, 'f', 2);
        }
        // A bar with nothing to scroll has no handle worth measuring. The option is filled from
        // the bar by hand, because the style needs the range, value and page step to place the
        // handle.
        if (auto* bar = qobject_cast<QScrollBar*>(widget); bar && bar->maximum() > bar->minimum()) {
            QStyleOptionSlider option;
            option.initFrom(bar);
            option.orientation = bar->orientation();
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.sliderPosition = bar->sliderPosition();
            option.sliderValue = bar->value();
            option.pageStep = bar->pageStep();
            option.singleStep = bar->singleStep();
            const QRect handle =
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
            // The groove is sampled where the handle is not: the longer stretch before or after it.
            const QRect track = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
            const bool vertical = bar->orientation() == Qt::Vertical;
            // QRect's bottom and right lie inside the rectangle, hence the + 1 after the handle.
            // For a track from 0 to 99 and a handle from 20 to 49, 20 lines are free before it and
            // 99 - 49 = 50 after it, starting at 50, so the groove is read after it.
            const QRect before = vertical ? QRect(track.left(), track.top(), track.width(), handle.top() - track.top())
                                          : QRect(track.left(), track.top(), handle.left() - track.left(), track.height());
            const QRect after = vertical ? QRect(track.left(), handle.bottom() + 1, track.width(), track.bottom() - handle.bottom())
                                         : QRect(handle.right() + 1, track.top(), track.right() - handle.right(), track.height());
            const QRect free = before.width() * before.height() >= after.width() * after.height() ? before : after;
            const QColor groove = surfaceIn(shot, free.translated(origin));
            // The rim is cut off by 3 pixels so that a border or rounded corners do not outweigh
            // the thumb's colour.
            const QColor thumb = surfaceIn(shot, handle.adjusted(3, 3, -3, -3).translated(origin));
            const double ratio = ColorContrast::ratio(thumb, groove);
            if (ratio < ColorContrast::kIcon)
                findings << QStringLiteral("scroll bar thumb %1").arg(ratio, 0, 'f', 2);
        }
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            for (const QAction* action : menu->actions()) {
                if (action->icon().isNull())
                    continue;
                const QColor ink = inkOf(action->icon().pixmap(16).toImage());
                // A blank menu icon gets 1.0 and so falls below the limit and is listed like a
                // faint one.
                const double ratio = ink.isValid() ? ColorContrast::ratio(ink, surface) : 1.0;
                if (ratio < ColorContrast::kIcon)
                    findings << QStringLiteral("menu icon of \"%1\" %2").arg(action->text()).arg(ratio, 0, 'f', 2);
            }
        }
        if (auto* chart = qobject_cast<QChartView*>(widget))
            checkChart(*chart, surface, findings);
        // The names as drawn must equal the full names in the same order; a shortened one makes
        // the lists differ.
        if (auto* totals = qobject_cast<SkillTotalsChart*>(widget); totals && totals->shownNamesFromTop() != totals->skillsFromTop())
            findings << QStringLiteral("skill names cut: %1").arg(totals->shownNamesFromTop().join(QLatin1Char(',')));
    }
    findings << unreadableRows(screen, shot);
    return findings;
}

// The schedule editor speaks English in both languages, as its fixed texts are English only.
bool inEnglishOnlyView(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (qobject_cast<const ScheduleEditorView*>(at))
            return true;
    }
    return false;
}

// Every text `screen` shows that the user reads: labels, buttons, placeholders and menu items.
QStringList shownTexts(QWidget* screen)
{
    QStringList texts;
    QList<QWidget*> widgets = screen->findChildren<QWidget*>();
    widgets.prepend(screen);
    for (QWidget* widget : widgets) {
        // Looser than shownOn(): text scrolled out of sight counts too, since a person can still
        // reach it and it has to be in the right language.
        if (!widget->isVisibleTo(screen) && widget != screen)
            continue;
        if (inEnglishOnlyView(widget))
            continue;
        texts << ownText(widget);
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            texts << line->placeholderText();
        // The editor draws its placeholder itself and keeps it apart from QPlainTextEdit's.
        if (auto* editor = qobject_cast<SyntaxHighlightTextView*>(widget))
            texts << editor->placeholderText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            texts << plain->placeholderText();
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            for (const QAction* action : menu->actions())
                texts << action->text();
        }
    }
    // ownText() gives an empty string for widgets without a text, and a null QString equals an
    // empty one, so this drops both.
    texts.removeAll(QString());
    return texts;
}

// Decides whether a text should be translated. Fixture texts count wherever they occur within a
// longer one, while the names shared by both languages must match whole: Edit alone is let
// through, but Edit Skill is not. A slash marks a path or something like it, which is not
// translated.
bool isOurs(const QString& text)
{
    for (const QString& datum : kFixtureTexts) {
        if (text.contains(datum))
            return false;
    }
    return !text.contains(QLatin1Char('/')) && !kSameInBothLanguages.contains(text);
}

// The texts of `shown` (read in Japanese) that are still English, and in any language the Mac
// command sign.
QStringList leftInEnglish(const QStringList& shown)
{
    // Three letters in a row make a word, so OK or a unit passes. One Japanese character is enough
    // for a mixed text to pass, as a product name inside a Japanese sentence is fine. The ranges
    // cover kana and the common kanji.
    static const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{3,}"));
    static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    QStringList left;
    for (const QString& text : shown) {
        if (isOurs(text) && text.contains(englishWord) && !text.contains(japanese))
            left << QStringLiteral("English in Japanese: \"%1\"").arg(text);
        if (text.contains(QChar(0x2318)))
            left << QStringLiteral("command sign: \"%1\"").arg(text);
    }
    return left;
}

QStringList leftInJapanese(const QStringList& shown)
{
    static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    QStringList left;
    for (const QString& text : shown) {
        // Does not go through isOurs(), so a Japanese word next to a fixture name, as in a heading
        // about the writer agent, is still reported.
        if (text.contains(japanese) && !kSameInBothLanguages.contains(text))
            left << QStringLiteral("Japanese in English: \"%1\"").arg(text);
    }
    return left;
}

// The free width to the right of `widget` in its parent: up to the next widget on its row or the
// parent's edge.
int roomBeside(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return 0;
    const QRect own = widget->geometry();
    // Edge is the first column past the free space, so 1 is added to the inclusive right side. A
    // sibling counts when it starts further right and overlaps in height. With own right side 79
    // and the next widget at 100, the room is 100 - 79 - 1 = 20.
    int edge = parent->contentsRect().right() + 1;
    if (parent->layout())
        edge -= parent->layout()->contentsMargins().right();
    for (const QObject* child : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        if (!sibling || sibling == widget || sibling->isWindow() || !sibling->isVisibleTo(parent))
            continue;
        const QRect other = sibling->geometry();
        if (other.left() > own.left() && other.top() < own.bottom() && other.bottom() > own.top())
            edge = std::min(edge, other.left());
    }
    return edge - own.right() - 1;
}

// Texts cut short while their row has the room to show them whole.
QStringList cutWithRoom(QWidget* screen)
{
    QStringList cut;
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        if (!shownOn(widget, screen) || widget->width() <= 0)
            continue;
        const QString text = ownText(widget);
        if (text.isEmpty() || text.contains(QLatin1Char('\n')))
            continue;
        // Missing is how many pixels the text lacks. An elided label counts if it shows something
        // other than its full text, and a plain label if its text is wider than its contents; a
        // wrapping label grows downwards and is left out. A button is held to its size hint, which
        // includes icon and padding.
        const int needed = widget->fontMetrics().horizontalAdvance(text);
        int missing = 0;
        if (auto* elided = qobject_cast<ElidedLabel*>(widget)) {
            if (elided->shownText() != text && !elided->shownText().contains(QLatin1Char('\n')))
                missing = needed - widget->contentsRect().width();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->wordWrap())
                missing = needed - label->contentsRect().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            missing = button->sizeHint().width() - button->width();
        }
        // Lacking 12 pixels with 20 free is a finding, but with 8 free it is not, as the whole
        // text would not fit anyway.
        if (missing > 0 && roomBeside(widget) >= missing)
            cut << QStringLiteral("%1 cut by %2 px beside %3 px of room")
                       .arg(describe(widget, text))
                       .arg(missing)
                       .arg(roomBeside(widget));
    }
    return cut;
}

// Labels a form still shows for a field it hides.
QStringList strayFormLabels(QWidget* screen)
{
    QStringList stray;
    for (QFormLayout* form : screen->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            // Rows that lack a label or whose field is a layout and not a widget are passed over,
            // as there is no field widget to ask.
            if (label && label->widget() && field && field->widget() && label->widget()->isVisibleTo(screen)
                && !field->widget()->isVisibleTo(screen))
                stray << QStringLiteral("label without its field: %1").arg(ownText(label->widget()));
        }
    }
    return stray;
}

// Keeps a picture of `screen` in the folder BRINDLOW_SCREEN_SHOTS names, when it names one, for a
// person to look at every screen in every appearance and language.
void keepPicture(QWidget* screen, const QString& name, const QString& look)
{
    const QString folder = qEnvironmentVariable("BRINDLOW_SCREEN_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Spaces become hyphens, so a screen called New Skill in dark is saved as New-Skill-dark.png.
    // A second picture of the same name replaces the first.
    QString file = name + QLatin1Char('-') + look;
    file.replace(QLatin1Char(' '), QLatin1Char('-'));
    screen->grab().save(folder + QLatin1Char('/') + file + QStringLiteral(".png"));
}

// A screen built into a host that speaks `l10n`, shown at its size.
struct ShownScreen {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QWidget* screen = nullptr;

    ShownScreen(const ScreenEntry& entry, AppState& state, SidebarState& sidebar, L10n l10n,
                const std::function<void(AppState&)>& finishWork)
    {
        // The language is set before the screen is built, so a text read once during construction
        // is already in the right one.
        L10nEnvironment::set(host.get(), l10n);
        host->resize(entry.size);
        screen = entry.build(state, sidebar, host.get());
        // A dialog is a window of its own and is shown itself, with the host left hidden; any
        // other screen fills the host, which is shown instead.
        if (screen->isWindow()) {
            screen->show();
        } else {
            screen->setGeometry(host->rect());
            host->show();
        }
        // The first round lets the screen send its requests to the store, finishWork() waits for
        // the answers, and the second round lays out what they brought. Without the last one the
        // picture would show the state before the data.
        settle();
        finishWork(state);
        settle();
    }
    // The final settle() runs deletions still pending, so nothing of this screen is left when the
    // next one is built on the same store.
    ~ShownScreen()
    {
        if (screen->isWindow())
            screen->hide();
        host.reset();
        settle();
    }
};

// The findings one to a line, for a failure message that says what to look at.
std::string listed(const QStringList& findings)
{
    return findings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// Every screen of the catalogue, built over a store holding an agent, two skills with their uses, a
// bundled file and an ended session, looked at in each appearance and in both languages.
class ScreenWalkTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        // The base class prepares the home folder, so it comes first. The files, the chat stream
        // and the usage log have to be in place before startStore() below. The application takes
        // ownership of the style.
        AppStateFixture::SetUp();
        QApplication::setStyle(new ReadableStyle);
        writeHomeFile(QStringLiteral(".claude/agents/writer.md"),
                      "---\nname: writer\ndescription: Drafts release notes\n---\nWrite notes.\n");
        writeHomeFile(QStringLiteral(".claude/skills/summarise-release-notes/SKILL.md"),
                      "---\nname: summarise-release-notes\ndescription: Summarises a release\n---\nSummarise.\n");
        writeHomeFile(QStringLiteral(".claude/skills/summarise-release-notes/reference.md"), "Notes.\n");
        writeHomeFile(QStringLiteral(".claude/skills/tidy-imports/SKILL.md"),
                      "---\nname: tidy-imports\ndescription: Tidies imports\n---\nTidy.\n");
        writeHomeFile(QStringLiteral(".claude/agents/proofreader.md"),
                      "---\nname: proofreader\ndescription: Checks the notes\n---\nCheck.\n");
        // A project with a code file, a Markdown file and an image, for the file screens.
        writeHomeFile(QStringLiteral("site/main.cpp"), "int main()\n{\n    return 0;\n}\n");
        writeHomeFile(QStringLiteral("site/notes.md"), "# Release notes\n\n- Faster start\n");
        QImage logo(48, 32, QImage::Format_RGB32);
        logo.fill(QColor(QStringLiteral("#3478f6")));
        ASSERT_TRUE(logo.save(home() + QStringLiteral("/site/logo.png")));
        registerProject(QStringLiteral("site"));
        // The chat's turn: some text, then a command it ran.
        const QString stream = makeHomeFolder(QStringLiteral("stream"));
        setEnvironment("STANDIN_CLAUDE_STREAM", stream.toUtf8());
        QFile reply(stream + QStringLiteral("/reply.jsonl"));
        ASSERT_TRUE(reply.open(QIODevice::WriteOnly));
        // One event stands on each line: a piece of text, the start of a Bash call, its input and
        // its end. The input is JSON held in a string inside JSON, hence the escaped quotes around
        // the command.
        reply.write(R"({"type":"stream_event","session_id":"s","event":{"type":"content_block_delta","delta":{"type":"text_delta","text":"Here is the summary."}}})" "\n"
                    R"({"type":"stream_event","event":{"type":"content_block_start","content_block":{"type":"tool_use","id":"t1","name":"Bash"}}})" "\n"
                    R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":"{\"command\":\"git log\"}"}}})" "\n"
                    R"({"type":"stream_event","event":{"type":"content_block_stop"}})" "\n");
        reply.close();
        QDir().mkpath(QFileInfo(SkillUsageService::logFilePath()).path());
        QFile log(SkillUsageService::logFilePath());
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        const QDate today = m_clock.now().toTimeZone(QTimeZone::systemTimeZone()).date();
        // The skills get three uses and one, spread over today, yesterday and three days ago, so
        // the chart has unequal totals and a day without any use.
        const std::pair<const char*, int> uses[] = {
            {"summarise-release-notes", 0}, {"summarise-release-notes", 1}, {"tidy-imports", 1},
            {"summarise-release-notes", 3}};
        for (const auto& [skill, daysAgo] : uses) {
            // Days are counted in the local time zone and then written as UTC. Noon is far from
            // midnight, so a clock change of an hour cannot move a use to the neighbouring day.
            const QDateTime noon(today.addDays(-daysAgo), QTime(12, 0), QTimeZone::systemTimeZone());
            log.write("{\"timestamp\": \"" + noon.toUTC().toString(Qt::ISODate).toUtf8() + "\", \"skill\": \"" + skill
                      + "\"}\n");
        }
        log.close();
        AppState& state = startStore();
        // The agents have to be read before listedAgent() can find the writer, whose id the
        // session below needs.
        finishFileReads();
        AgentSession ended;
        ended.id = QUuid::createUuid();
        ended.agentId = listedAgent(state, QStringLiteral("writer")).id;
        ended.agentName = QStringLiteral("writer");
        ended.startedAt = m_clock.now().addSecs(-3600);
        state.sessionHistoryService().recordSessionStart(ended);
        state.sessionHistoryService().finalizeSession(ended.id, 0, QStringLiteral("resume-1"), std::nullopt, m_clock.now());
        // The team chart's edge, a local schedule and a cloud one.
        state.catalogues().addAgentRelation(listedAgent(state, QStringLiteral("writer")), QStringLiteral("proofreader"));
        AgentSchedule schedule;
        schedule.agentName = QStringLiteral("writer");
        schedule.prompt = QStringLiteral("Draft the weekly notes");
        schedule.scheduleType = ScheduleType::interval(60);
        schedule.isEnabled = true;
        schedule.createdAt = m_clock.now();
        state.scheduleActions().addSchedule(schedule);
        CloudTrigger trigger;
        trigger.id = QStringLiteral("trig_1");
        trigger.name = QStringLiteral("Weekly digest");
        // In cron's five fields this reads as 09:00 on Mondays.
        trigger.cronExpression = QStringLiteral("0 9 * * 1");
        trigger.enabled = true;
        state.cloudTriggers().setTriggers({trigger});
        state.cloudTriggers().setHasFetched(true);
        Appearance {"dark", ThemePalettes::Dark}.apply();
        settle();
    }

    void TearDown() override
    {
        AppStateFixture::TearDown();
        // The style belongs to the whole application and would stay for the tests that run next,
        // so Fusion is put back.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    // What a screen asked the store for (a folder's listing, a file, a chat's turn) is in before it is
    // looked at.
    static void finishWork(AppState& state)
    {
        state.fileActions().finishListings();
        finishFileReads(state);
        for (ChatSessionManager* chat : state.sessionTabs().chatManagers()) {
            // The spy is made only for a chat still busy, since waiting for a signal already sent
            // would last the full 20 seconds. The signal is delivered while wait() runs events, so
            // it is not missed between the check and the wait.
            if (chat->isProcessing()) {
                QSignalSpy idle(chat, &ChatSessionManager::isProcessingChanged);
                EXPECT_TRUE(idle.wait(20000)) << "the chat's turn ends";
            }
        }
    }

    // As a member it outlives TearDown() and is destroyed with the fixture, after the style has
    // been replaced.
    const ApplicationPaletteRestorer m_palette;
};

TEST_F(ScreenWalkTest, EveryScreenReadsInEveryAppearanceAndSpeaksTheChosenLanguage)
{
    const L10n english {AppLanguage::En};
    const L10n japanese {AppLanguage::Ja};
    for (const ScreenEntry& entry : ScreenCatalog::all()) {
        SCOPED_TRACE(entry.name.toStdString());
        SidebarState sidebar(m_state->clock(), m_state->sessionActions());
        {
            ShownScreen shown(entry, *m_state, sidebar, english, &ScreenWalkTest::finishWork);
            // The palette changes on the live screen and not before building it, so a colour that
            // a widget worked out once and kept is caught.
            for (const Appearance& appearance : kAppearanceChanges) {
                appearance.apply();
                settle();
                keepPicture(shown.screen, entry.name, QString::fromLatin1(appearance.mode));
                const QStringList unread = unreadable(shown.screen);
                EXPECT_TRUE(unread.isEmpty()) << appearance.mode << "\n" << listed(unread);
                const QStringList cut = cutWithRoom(shown.screen);
                EXPECT_TRUE(cut.isEmpty()) << appearance.mode << "\n" << listed(cut);
            }
            EXPECT_TRUE(strayFormLabels(shown.screen).isEmpty()) << listed(strayFormLabels(shown.screen));
            L10nEnvironment::set(shown.host.get(), japanese);
            settle();
            keepPicture(shown.screen, entry.name, QStringLiteral("japanese"));
            // A live language change is asked just of screens that stay open. One built anew for
            // each opening is judged further down, by the copy built in Japanese. Contrast and cut
            // text are checked for both kinds, as Japanese texts have other widths.
            if (!entry.builtEachTimeItOpens)
                EXPECT_TRUE(leftInEnglish(shownTexts(shown.screen)).isEmpty())
                    << "after switching to Japanese\n" << listed(leftInEnglish(shownTexts(shown.screen)));
            EXPECT_TRUE(unreadable(shown.screen).isEmpty()) << "in Japanese\n" << listed(unreadable(shown.screen));
            EXPECT_TRUE(cutWithRoom(shown.screen).isEmpty()) << "in Japanese\n" << listed(cutWithRoom(shown.screen));
            // Going back shows that the change works in both directions and that no Japanese text
            // was kept.
            L10nEnvironment::set(shown.host.get(), english);
            settle();
            if (!entry.builtEachTimeItOpens)
                EXPECT_TRUE(leftInJapanese(shownTexts(shown.screen)).isEmpty())
                    << "after switching back to English\n" << listed(leftInJapanese(shownTexts(shown.screen)));
        }
        // The English screen is gone by now, as its block has ended, so the two never share the
        // sidebar state. Here no kind of screen is excused: built in Japanese, each has to speak
        // it throughout.
        const ShownScreen builtInJapanese(entry, *m_state, sidebar, japanese, &ScreenWalkTest::finishWork);
        // A sheet speaks the language it opened in: that is the picture of it in Japanese.
        if (entry.builtEachTimeItOpens)
            keepPicture(builtInJapanese.screen, entry.name, QStringLiteral("japanese"));
        EXPECT_TRUE(leftInEnglish(shownTexts(builtInJapanese.screen)).isEmpty())
            << "built in Japanese\n" << listed(leftInEnglish(shownTexts(builtInJapanese.screen)));
    }
}

TEST_F(ScreenWalkTest, WithTheSkillsListedAndNothingSelectedThePaneAndTheInspectorAskForASkill)
{
    QWidget host;
    host.resize(1200, 800);
    // The tab is chosen before the view is built, so the first half checks what the view starts
    // with and the second half a change made while it is open.
    m_state->window().setSidebarTab(SidebarTab::Skills);
    auto* content = new ContentView(*m_state, &host);
    content->setGeometry(host.rect());
    content->sidePanels().setShowInspector(true);
    host.show();
    settle();
    // The two prompts are looked for in the texts of both areas together, so the test does not fix
    // which area shows which. The same list then has to be free of the word agent, in any case of
    // letters.
    const QStringList shown = shownTexts(content->centerArea()) + shownTexts(content->inspector());
    EXPECT_TRUE(shown.contains(QStringLiteral("No skill selected")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Select a skill")));
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(QStringLiteral("agent"), Qt::CaseInsensitive)) << text.toStdString();

    m_state->window().setSidebarTab(SidebarTab::Agents);
    settle();
    EXPECT_TRUE(shownTexts(content->centerArea()).contains(QStringLiteral("No agent selected")));
}
