/*
 * Lays out and paints one session row from a SessionRowModel, and passes its mouse input on. A new
 * model clears the cached layouts; layOut then computes rectangles for a width, and painting, the
 * row's height and the rename field all read them. Heights for other widths are cached apart, so a
 * parent layout can try widths without disturbing the current one. Whatever changes the texts, the
 * fonts or the rename field has to go through relayout, or the caches keep old positions. Starting
 * or ending a rename comes back through the sidebar's signal, which swaps the painted name for the
 * field.
 */
#include "sessions/SessionRowView.h"

#include "controls/ElidedLabel.h"
#include "controls/PaintedTextItem.h"
#include "lists/FolderTag.h"
#include "lists/InlineRenameField.h"
#include "language/L10nEnvironment.h"
#include "language/LocaleTime.h"
#include "controls/PointingHandCursor.h"
#include "commands/CommandKeys.h"
#include "sessions/SessionContextMenu.h"
#include "controls/SessionStatusIcon.h"
#include "controls/StatusPulseFollower.h"
#include "sessions/SessionRowInput.h"
#include "lists/SidebarState.h"
#include "theme/SymbolIcon.h"
#include "commands/TabShortcutKeys.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/SystemColors.h"
#include "theme/RoundedFill.h"
#include "Navigation.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int kStatusIconSize = 12;
constexpr int kScheduledIconSize = 8;
constexpr int kUnreadDotSize = 6;
constexpr int kColorBarWidth = 3;
constexpr qreal kCornerRadius = 6;
constexpr qreal kSelectedOpacity = 0.15;
// The row's margins and the gaps between its parts.
constexpr QMargins kMargins {8, 6, 8, 6};
constexpr int kRowSpacing = 6;
constexpr int kLineSpacing = 2;
constexpr int kFirstLineSpacing = 4;
constexpr int kNameSpacing = 3;
constexpr int kStatusLineSpacing = 4;
constexpr int kPromptLines = 2;

QFont nameFont() { return UiFont::system(12, QFont::Medium); }
QFont statusFont() { return UiFont::system(9); }
QFont shortcutFont() { return UiFont::system(9, QFont::Medium); }
QFont promptFont() { return UiFont::system(10); }

// `size` centred vertically in the band from `top` of `height`, at `x`.
QRect centred(int x, int top, int height, const QSize& size)
{
    // A 6 pixel dot in a band of 16 from top 6 lands at y = 6 + (16 - 6) / 2 = 11.
    return QRect(x, top + (height - size.height()) / 2, size.width(), size.height());
}

}  // namespace

SessionRowView::SessionRowView(Navigation& navigation, SessionProcesses& processes, SessionTabsState& tabs,
                               SessionLauncher& launcher, SessionActions& actions, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent),
      m_navigation(navigation),
      m_processes(processes),
      m_tabs(tabs),
      m_launcher(launcher),
      m_actions(actions),
      m_sidebar(sidebar)
{
    // Taking the keyboard on a click ends an inline rename elsewhere, as leaving its field does.
    setFocusPolicy(Qt::ClickFocus);
    PointingHandCursor::apply(this);
    // The height is no free choice of the parent layout: it follows from the width, since a prompt
    // may need one line or two.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Each row hears of each change and compares the id with its own session's, so the same signal
    // can end the rename in one row and start it in another.
    connect(&m_sidebar, &SidebarState::renamingSessionIdChanged, this, &SessionRowView::updateRenameField);
}

void SessionRowView::setModel(const SessionRowModel& model)
{
    // A model that operator== finds equal costs no measuring and no repaint.
    if (model == m_model)
        return;
    m_model = model;
    // The texts are painted, not labels, so assistive tools read the session's name from the row.
    setAccessibleName(m_model.displayName);
    followPulse();
    // Follows the new session's id, so it has to come after m_model is set. It lays the row out
    // only when the field appears or goes; the relayout below covers a model that changes while
    // the field stays as it is.
    updateRenameField();
    relayout();
    // The texts' widths changed what the row would like to be.
    updateGeometry();
}

QLineEdit* SessionRowView::renameField() const
{
    return m_renameField;
}

bool SessionRowView::isStatusPulsing() const
{
    return m_pulse && m_pulse->isPulsing();
}

// A pulse step repaints only the symbol's rectangle, which lets paintEvent stop right after the
// symbol. The rectangle is looked up at each step, so it stays right after a new layout. Once
// made, the follower is kept and merely switched off when the session stops running.
void SessionRowView::followPulse()
{
    const bool running = m_model.status.statusCase() == AgentProcessStatus::Case::Running;
    // Made for the first run: most rows never show a running session.
    if (running && !m_pulse)
        m_pulse = new StatusPulseFollower(this, [this] { update(geometryFor(width()).statusIcon); });
    if (m_pulse)
        m_pulse->setPulsing(running);
}

void SessionRowView::updateRenameField()
{
    InlineRenameField* field = SessionRowInput::followRename(m_renameField, m_sidebar, m_model.session.id, this);
    if (field == m_renameField)
        return;
    // Stored before relayout, because layOut sizes the first line by the field and applyLayout
    // places it. Showing it comes last, so it does not appear at a default position first.
    m_renameField = field;
    relayout();
    if (m_renameField)
        m_renameField->show();
}

void SessionRowView::relayout()
{
    // An empty Geometry has width -1, which the row's own width never equals, so the lookup in
    // applyLayout is sure to lay out afresh.
    m_geometry = Geometry();
    m_heights.clear();
    m_minimumSizeHint.reset();
    m_sizeHint.reset();
    applyLayout();
}

void SessionRowView::applyLayout()
{
    const Geometry& geometry = geometryFor(width());
    if (minimumHeight() != geometry.height || maximumHeight() != geometry.height)
        setFixedHeight(geometry.height);
    if (m_renameField)
        m_renameField->setGeometry(geometry.renameField);
    update();
}

SessionRowView::Texts SessionRowView::texts() const
{
    Texts texts;
    texts.folder = m_model.folderLabel();
    texts.status = m_model.statusLineText(L10nEnvironment::of(this));
    texts.time = LocaleTime::hourMinute(m_model.activityTime.time(), L10nEnvironment::locale(this));
    // Without a number the text stays empty, which the layout, the size hint and the painting all
    // read as no shortcut.
    if (m_model.shortcutNumber)
        texts.shortcut = TabShortcutKeys::text(*m_model.shortcutNumber);
    return texts;
}

const SessionRowView::Geometry& SessionRowView::geometryFor(int width) const
{
    // One full layout is kept, that of the last width asked for here. The returned reference
    // points to it, so a later call with another width, or a relayout, changes what the caller
    // sees.
    if (m_geometry.width != width) {
        m_geometry = layOut(width);
        rememberHeight(width, m_geometry.height);
    }
    return m_geometry;
}

// Looks first at the current layout, then at the remembered heights, and lays out only when both
// fail. Of such a trial layout only the height is kept, so m_geometry goes on describing the width
// the row is painted at.
int SessionRowView::heightAt(int width) const
{
    if (width == m_geometry.width)
        return m_geometry.height;
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    const int height = layOut(width).height;
    rememberHeight(width, height);
    return height;
}

void SessionRowView::rememberHeight(int width, int height) const
{
    // A sidebar dragged wider asks at every width on the way: only the last few are worth keeping.
    if (m_heights.size() >= 8)
        m_heights.clear();
    // The ninth width empties the table and stands in it alone, so it holds one to eight entries
    // after this line.
    m_heights.insert(width, height);
}

// Works down from the top margin: first line, status line, prompt. It reads the model and the
// rename field but changes nothing in the row, which is what lets heightAt try out other widths.
SessionRowView::Geometry SessionRowView::layOut(int width) const
{
    const Texts shown = texts();
    Geometry geometry;
    geometry.width = width;

    const int iconX = kMargins.left();
    const int barX = iconX + kStatusIconSize + kRowSpacing;
    // The bar starts at 8 + 12 + 6 = 26 and the texts at 26 + 3 + 6 = 35.
    const int left = barX + kColorBarWidth + kRowSpacing;
    // In a row narrower than 43 pixels the right edge is held at the left one, so the text column
    // has zero width, not a negative one.
    const int right = qMax(left, width - kMargins.right());

    // First line: the name (after the clock of a scheduled session) takes what the dot and the folder leave.
    const QSize folderSize = shown.folder.isEmpty() ? QSize() : FolderTag::measure(shown.folder);
    const QSize nameSize(0, QFontMetrics(nameFont()).height());
    const QSize fieldSize = m_renameField ? m_renameField->sizeHint() : QSize();
    int nameHeight = m_renameField ? fieldSize.height() : nameSize.height();
    if (m_model.session.isScheduledSession)
        nameHeight = qMax(nameHeight, kScheduledIconSize);
    int firstHeight = nameHeight;
    if (m_model.showsUnreadDot)
        firstHeight = qMax(firstHeight, kUnreadDotSize);
    // Without a folder the size is a default QSize, whose height of -1 never wins here.
    firstHeight = qMax(firstHeight, folderSize.height());
    const int firstTop = kMargins.top();
    // Parts are placed from the right edge inwards, each moving this limit. With right at 232 and
    // a folder 40 wide, the folder starts at 192 and the limit becomes 188; a dot then starts at
    // 182 and leaves the name everything up to 178.
    int nameRight = right;
    if (!shown.folder.isEmpty()) {
        geometry.folder = centred(right - folderSize.width(), firstTop, firstHeight, folderSize);
        nameRight = geometry.folder.left() - kFirstLineSpacing;
    }
    if (m_model.showsUnreadDot) {
        geometry.unreadDot = centred(nameRight - kUnreadDotSize, firstTop, firstHeight,
                                     QSize(kUnreadDotSize, kUnreadDotSize));
        nameRight = geometry.unreadDot.left() - kFirstLineSpacing;
    }
    int nameX = left;
    if (m_model.session.isScheduledSession) {
        geometry.scheduledIcon = centred(left, firstTop, firstHeight, QSize(kScheduledIconSize, kScheduledIconSize));
        // QRect::right() is the last pixel inside, hence the + 1: a clock at 35 that is 8 wide
        // ends at 42, and the name starts at 46.
        nameX = geometry.scheduledIcon.right() + 1 + kNameSpacing;
    }
    // Zero when the folder and the dot leave no room; the name is the only part of this line that
    // gives way.
    const int nameWidth = qMax(0, nameRight - nameX);
    geometry.name = centred(nameX, firstTop, firstHeight, QSize(nameWidth, nameSize.height()));
    if (m_renameField)
        geometry.renameField = centred(nameX, firstTop, firstHeight, QSize(nameWidth, fieldSize.height()));

    // Status line: the state's words and the time on the left, the shortcut on the right.
    const int statusTop = firstTop + firstHeight + kLineSpacing;
    const QSize statusSize = PaintedTextItem::measure(statusFont(), shown.status);
    const QSize timeSize = PaintedTextItem::measure(statusFont(), shown.time);
    const QSize shortcutSize = shown.shortcut.isEmpty() ? QSize() : PaintedTextItem::measure(shortcutFont(), shown.shortcut);
    const int statusHeight = std::max({statusSize.height(), timeSize.height(), shortcutSize.height()});
    // The status and the time take their measured widths and are not shortened. minimumSizeHint
    // reserves the room they and the shortcut need.
    geometry.status = QRect(left, statusTop, statusSize.width(), statusHeight);
    geometry.time = QRect(geometry.status.right() + 1 + kStatusLineSpacing, statusTop, timeSize.width(), statusHeight);
    if (!shown.shortcut.isEmpty())
        geometry.shortcut = QRect(right - shortcutSize.width(), statusTop, shortcutSize.width(), statusHeight);
    int bottom = statusTop + statusHeight;

    if (m_model.lastPrompt) {
        const QFont font = promptFont();
        geometry.promptLines = ElidedLabel::layOut(*m_model.lastPrompt, font, right - left, kPromptLines);
        // A prompt that yields no lines still takes the height of one, so the row's height does
        // not depend on whether it has any text.
        const int lines = qMax(1, static_cast<int>(geometry.promptLines.size()));
        geometry.prompt = QRect(left, bottom + kLineSpacing, right - left, lines * QFontMetrics(font).lineSpacing());
        bottom = geometry.prompt.bottom() + 1;
    }

    geometry.height = bottom + kMargins.bottom();
    const int contentHeight = geometry.height - kMargins.top() - kMargins.bottom();
    // The symbol and the bar belong to all the lines together, so they can be placed only now that
    // the full height is known.
    geometry.statusIcon = centred(iconX, kMargins.top(), contentHeight, QSize(kStatusIconSize, kStatusIconSize));
    geometry.colorBar = QRect(barX, kMargins.top(), kColorBarWidth, contentHeight);
    return geometry;
}

int SessionRowView::heightForWidth(int width) const
{
    return heightAt(width);
}

QSize SessionRowView::minimumSizeHint() const
{
    if (m_minimumSizeHint)
        return *m_minimumSizeHint;
    const Texts shown = texts();
    // 8 + 12 + 6 + 3 + 6 + 8 = 43 pixels are taken before any text.
    const int fixed = kMargins.left() + kStatusIconSize + kRowSpacing + kColorBarWidth + kRowSpacing + kMargins.right();
    // The name itself adds nothing, as it can be elided away; only the parts beside it, which keep
    // their size, count.
    int first = m_model.session.isScheduledSession ? kScheduledIconSize + kNameSpacing : 0;
    if (m_model.showsUnreadDot)
        first += kFirstLineSpacing + kUnreadDotSize;
    if (!shown.folder.isEmpty())
        first += kFirstLineSpacing + FolderTag::measure(shown.folder).width();
    int status = PaintedTextItem::measure(statusFont(), shown.status).width() + kStatusLineSpacing
        + PaintedTextItem::measure(statusFont(), shown.time).width();
    if (!shown.shortcut.isEmpty())
        status += kStatusLineSpacing + PaintedTextItem::measure(shortcutFont(), shown.shortcut).width();
    // Both lines start at the same left edge, so the wider one decides. The prompt has no say
    // because it is wrapped to whatever width there is.
    const int width = fixed + qMax(first, status);
    m_minimumSizeHint = QSize(width, heightAt(width));
    return *m_minimumSizeHint;
}

QSize SessionRowView::sizeHint() const
{
    if (m_sizeHint)
        return *m_sizeHint;
    const QSize minimum = minimumSizeHint();
    // Rounded up, since a width short by a fraction of a pixel could be enough to elide the name.
    const int nameWidth = qCeil(QFontMetricsF(nameFont()).horizontalAdvance(m_model.displayName));
    const int width = minimum.width() + nameWidth;
    m_sizeHint = QSize(width, heightAt(width));
    return *m_sizeHint;
}

QColor SessionRowView::statusColor() const
{
    // A creation session gets its own colour whatever its status, just as statusLineText gives it
    // its own words.
    if (!m_model.session.isCreationSession)
        return AppColors::color(SessionStatusIcon::colorName(m_model.status), this);
    // The accents are deepened where they would not stand out from the sidebar's surface.
    return ColorContrast::readable(SystemColors::color(SystemColors::Purple), AppColors::themedSurface(palette()),
                                   ColorContrast::kText);
}

// Reports the texts paintEvent draws, in the same order, and has to be kept in step with it by
// hand. They are given whole, even where painting elides them. During a rename the name is left
// out, because the field shows it.
QList<PaintedTexts::Text> SessionRowView::paintedTexts() const
{
    const Texts shown = texts();
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, this);
    QList<Text> painted;
    if (!m_renameField)
        painted.append({m_model.displayName, palette().color(QPalette::WindowText)});
    if (!shown.folder.isEmpty())
        painted.append({shown.folder, secondary});
    painted.append({shown.status, statusColor()});
    painted.append({shown.time, tertiary});
    if (!shown.shortcut.isEmpty())
        painted.append({shown.shortcut, tertiary});
    if (m_model.lastPrompt && !m_model.lastPrompt->isEmpty())
        painted.append({*m_model.lastPrompt, secondary});
    return painted;
}

void SessionRowView::paintEvent(QPaintEvent* event)
{
    // This takes the widget, not a painter, so it runs before the painter below is opened: Qt
    // allows one active painter per widget. It also runs when only the symbol is repainted, since
    // the highlight lies beneath the symbol too.
    if (m_model.isSelected)
        RoundedFill::paint(*this, RoundedFill::highlight(*this, kSelectedOpacity), kCornerRadius);

    const Geometry& geometry = geometryFor(width());
    const QRect dirty = event->rect();
    QPainter painter(this);
    if (dirty.intersects(geometry.statusIcon))
        SessionStatusIcon::paint(painter, geometry.statusIcon.topLeft(), m_model.status, kStatusIconSize,
                                 m_pulse ? m_pulse->opacity() : 1.0, *this);
    // Everything else stands still while the symbol pulses.
    if (dirty == geometry.statusIcon)
        return;

    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    // A radius of 1.5 is half the bar's width of 3, which makes its ends half circles.
    bar.addRoundedRect(QRectF(geometry.colorBar), 1.5, 1.5);
    painter.fillPath(bar, SystemColors::agent(m_model.agentColor));

    const QColor surface = AppColors::themedSurface(palette());
    const qreal ratio = devicePixelRatioF();
    if (m_model.session.isScheduledSession) {
        painter.drawPixmap(geometry.scheduledIcon.topLeft(),
                           SymbolIcon::tinted(QStringLiteral("clock.fill"),
                                              ColorContrast::readable(SystemColors::color(SystemColors::Orange),
                                                                      surface, ColorContrast::kIcon),
                                              kScheduledIconSize, ratio));
    }
    if (m_model.showsUnreadDot) {
        // Without a pen the dot gets no outline that would enlarge it. The brush is reset
        // afterwards so that it does not fill later shapes.
        painter.setPen(Qt::NoPen);
        painter.setBrush(SystemColors::color(SystemColors::Blue));
        painter.drawEllipse(geometry.unreadDot);
        painter.setBrush(Qt::NoBrush);
    }

    const Texts shown = texts();
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, this);
    if (!m_renameField) {
        const QFont font = nameFont();
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(font);
        // Drawing at a point takes the baseline, so the ascent is added to the top. value(0) gives
        // an empty string if there is no line.
        painter.drawText(geometry.name.left(), geometry.name.top() + metrics.ascent(),
                         ElidedLabel::layOut(m_model.displayName, font, geometry.name.width(), 1).value(0));
    }
    if (!shown.folder.isEmpty())
        FolderTag::paint(painter, geometry.folder, shown.folder, secondary, palette());
    painter.setFont(statusFont());
    painter.setPen(statusColor());
    painter.drawText(geometry.status, Qt::AlignLeft | Qt::AlignVCenter, shown.status);
    painter.setPen(tertiary);
    painter.drawText(geometry.time, Qt::AlignLeft | Qt::AlignVCenter, shown.time);
    if (!shown.shortcut.isEmpty()) {
        painter.setFont(shortcutFont());
        painter.drawText(geometry.shortcut, Qt::AlignLeft | Qt::AlignVCenter, shown.shortcut);
    }
    if (m_model.lastPrompt) {
        const QFont font = promptFont();
        const QFontMetrics metrics(font);
        painter.setFont(font);
        painter.setPen(secondary);
        // The lines were broken by layOut for this width and are only drawn here. The step between
        // them is the same line spacing that layOut used for the prompt's height.
        int baseline = geometry.prompt.top() + metrics.ascent();
        for (const QString& line : geometry.promptLines) {
            painter.drawText(geometry.prompt.left(), baseline, line);
            baseline += metrics.lineSpacing();
        }
    }
}

void SessionRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout depends on the width alone; the height it sets itself would otherwise lay it out again.
    if (event->size().width() != event->oldSize().width())
        applyLayout();
}

void SessionRowView::mousePressEvent(QMouseEvent* event)
{
    // QWidget's handler ignores the event, so the press also travels on to the parent widget.
    QWidget::mousePressEvent(event);
    SessionRowInput::press(*event, m_navigation, m_model.session.id);
}

void SessionRowView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget's handler is not called, as it would treat the double click as another press and
    // select the session again; the first press has already done so.
    SessionRowInput::doubleClick(*event, m_sidebar, m_model.session);
}

void SessionRowView::contextMenuEvent(QContextMenuEvent* event)
{
    // Shown without a nested event loop: the row may be rebuilt while the menu is open.
    auto* menu = new QMenu(this);
    // The menu deletes itself once closed. As a child of the row it also goes if the row is
    // deleted first.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    SessionContextMenu::populate(*menu, m_model.session, m_processes, m_tabs, m_launcher, m_actions, m_sidebar,
                                 L10nEnvironment::of(this), CommandKeys::of(this));
    menu->popup(event->globalPos());
}

void SessionRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Another language or font may give the status and the time other widths and heights.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange
        || event->type() == QEvent::FontChange) {
        // The caches are cleared first, so when updateGeometry makes the parent layout ask for
        // sizes again, it gets newly measured ones.
        relayout();
        updateGeometry();
    } else if (event->type() == QEvent::PaletteChange) {
        // Colours are looked up while painting and no size depends on them, so the cached layouts
        // stay valid.
        update();
    }
}
