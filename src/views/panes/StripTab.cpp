#include "StripTab.h"

#include "controls/SessionStatusIcon.h"
#include "controls/SymbolGlyph.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/RoundedFill.h"
#include "theme/TextColor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <type_traits>

namespace {

// The state icon of a session tab; the sidebar's rows draw the same icon larger.
constexpr int kStatusIconSize = 10;
constexpr int kGlyphOverhang = 3;

// Every tab has one, so it is drawn as its glyph alone, with no frame in any state, from the palette and
// font: a style sheet would give each tab's button a style object and rule caches of its own.
class CloseGlyphButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    // The glyph and the room around it that the tab's layout has always given it.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        return QSize(metrics.horizontalAdvance(text()), metrics.height()) + QSize(9, 3);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(std::max(1, pixels));
    if (weight != QFont::Normal)
        font.setWeight(weight);
    return font;
}

// Runs a copy: what the callback changes in the store redraws the strip, which gives the tab new
// callbacks, destroying the one still running.
template <typename... Arguments>
void runCallback(const std::function<void(Arguments...)>& callback, std::type_identity_t<Arguments>... arguments)
{
    if (!callback)
        return;
    const std::function<void(Arguments...)> running = callback;
    running(arguments...);
}

}  // namespace

StripTab::StripTab(const QUuid& id, QWidget* parent) : QFrame(parent), m_id(id)
{
    setAcceptDrops(true);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_layout->setSpacing(6);
    // Hidden until the strip gives the tab a symbol or a state.
    m_symbol = new PaintedTextItem;
    m_symbol->setVisible(false);
    m_name = new PaintedTextItem;
    m_badge = new PaintedTextItem;
    m_badge->setVisible(false);
    m_dot = new PaintedTextItem;
    m_dot->setText(QStringLiteral("\u25CF"));
    m_dot->setVisible(false);
    applyFonts();
    m_close = new CloseGlyphButton(this);
    m_close->setAutoRaise(true);
    QFont closeFont = m_close->font();
    closeFont.setPixelSize(8);
    closeFont.setBold(true);
    m_close->setFont(closeFont);
    m_close->setText(SymbolGlyph::text(QStringLiteral("xmark")));
    // The state icon, once made, goes after the symbol.
    for (PaintedTextItem* text : {m_symbol, m_name, m_badge, m_dot})
        m_layout->addItem(text);
    m_layout->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, [this] { runCallback(onClose); });
    applyColours();
}

void StripTab::applyColours()
{
    TextColor::apply(m_close, AppColors::color(AppColors::AppSecondary, this));
    applySymbolColour();
}

void StripTab::applyFonts()
{
    const QFont base = font();
    applySymbolFont();
    m_name->setFont(sized(base, 12));
    m_badge->setFont(sized(base, 9, QFont::Medium));
    m_dot->setFont(sized(base, 6));
}

void StripTab::textsChanged()
{
    m_layout->invalidate();
    updateGeometry();
    update();
}

void StripTab::applySymbolColour()
{
    // An accent is deepened where it would not stand out from what the tab is drawn on: the strip's
    // surface, under the selection's fill while selected.
    if (!m_symbolColor.isValid())
        return;
    const QColor strip = AppColors::themedSurface(palette());
    const QColor surface = m_selected ? ColorContrast::drawnOver(selectionFill(), strip) : strip;
    m_shownSymbolColor = ColorContrast::readable(m_symbolColor, surface, ColorContrast::kIcon);
}

void StripTab::applySymbolFont()
{
    // A symbol is drawn at the size the strip gave it; before it has one, in the tab's font.
    const QFont symbolFont = m_symbolColor.isValid() ? sized(font(), qRound(m_symbolPointSize)) : font();
    if (m_symbol->font() != symbolFont)
        m_symbol->setFont(symbolFont);
}

QString StripTab::name() const
{
    return m_name->text();
}

QString StripTab::symbol() const
{
    return m_symbol->isVisible() ? m_symbol->text() : QString();
}

QString StripTab::badge() const
{
    return m_badge->isVisible() ? m_badge->text() : QString();
}

SessionStatusIcon* StripTab::statusIcon() const
{
    return m_statusIcon && m_statusIcon->isVisibleTo(this) ? m_statusIcon : nullptr;
}

QList<PaintedTexts::Text> StripTab::paintedTexts() const
{
    const QColor text = palette().color(QPalette::WindowText);
    QList<Text> painted;
    if (m_symbol->isVisible())
        painted.append({m_symbol->text(), m_shownSymbolColor.isValid() ? m_shownSymbolColor : text});
    if (m_name->isVisible())
        painted.append({m_name->text(), text});
    if (m_badge->isVisible())
        painted.append({m_badge->text(), AppColors::color(AppColors::AppTertiary, this)});
    if (m_dot->isVisible())
        painted.append({m_dot->text(), text});
    return painted;
}

void StripTab::setSymbol(const QString& glyph, const QColor& color, double pointSize)
{
    // A refresh of the strip sets every tab again; an unchanged tab is neither restyled nor laid out anew.
    if (m_symbol->isVisible() && m_symbol->text() == glyph && m_symbolColor == color && m_symbolPointSize == pointSize)
        return;
    m_symbol->setText(glyph);
    m_symbolColor = color;
    m_symbolPointSize = pointSize;
    applySymbolFont();
    applySymbolColour();
    m_symbol->setVisible(true);
    if (m_statusIcon) {
        m_statusIcon->setStatus(AgentProcessStatus::stopped());
        m_statusIcon->hide();
    }
    textsChanged();
}

void StripTab::setStatus(const AgentProcessStatus& status)
{
    if (!m_symbol->isVisible() && m_statusIcon && m_statusIcon->status() == status)
        return;
    if (!m_statusIcon) {
        m_statusIcon = new SessionStatusIcon(kStatusIconSize, this);
        m_layout->insertWidget(m_layout->indexOf(m_symbol) + 1, m_statusIcon);
    }
    m_symbol->setVisible(false);
    m_statusIcon->setStatus(status);
    m_statusIcon->show();
    textsChanged();
}

void StripTab::setName(const QString& name)
{
    if (m_name->text() == name)
        return;
    m_name->setText(name);
    // The name is painted, not a label, so assistive tools read it from the tab.
    setAccessibleName(name);
    textsChanged();
}

void StripTab::setBadge(const QString& text)
{
    const bool visible = !text.isEmpty() && !m_renameField;
    if (m_badge->text() == text && m_badge->isVisible() == visible)
        return;
    m_badge->setText(text);
    m_badge->setVisible(visible);
    textsChanged();
}

void StripTab::setHasChanges(bool hasChanges)
{
    if (m_dot->isVisible() == hasChanges)
        return;
    m_dot->setVisible(hasChanges);
    textsChanged();
}

void StripTab::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    applySymbolColour();
    update();
}

QColor StripTab::selectionFill() const
{
    return RoundedFill::highlight(*this, 0.15);
}

void StripTab::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    if (dimmed) {
        auto* half = new QGraphicsOpacityEffect(this);
        half->setOpacity(0.5);
        setGraphicsEffect(half);
    } else {
        setGraphicsEffect(nullptr);
    }
}

void StripTab::setRenameField(QLineEdit* field)
{
    if (m_renameField) {
        m_layout->removeWidget(m_renameField);
        m_renameField->hide();
    }
    m_renameField = field;
    if (field) {
        field->setParent(this);
        m_layout->insertWidget(m_layout->indexOf(m_name), field);
        field->show();
    }
    m_name->setVisible(!field);
    m_badge->setVisible(!field && !m_badge->text().isEmpty());
    textsChanged();
}

void StripTab::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->pos();
        m_pressed = true;
    }
    QFrame::mousePressEvent(event);
}

void StripTab::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        runCallback(onDragStart);
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void StripTab::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        runCallback(onClick);
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
}

void StripTab::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressed = false;
    if (event->button() == Qt::LeftButton)
        runCallback(onDoubleClick);
}

void StripTab::contextMenuEvent(QContextMenuEvent* event)
{
    runCallback(onContextMenu, event->globalPos());
}

void StripTab::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText() || !acceptsDrag || !acceptsDrag()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    runCallback(onDragEnter);
}

void StripTab::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag && acceptsDrag()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void StripTab::dropEvent(QDropEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
    runCallback(onDrop);
}

void StripTab::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
        update();
    } else if (event->type() == QEvent::FontChange) {
        applyFonts();
        textsChanged();
    }
}

void StripTab::paintEvent(QPaintEvent* event)
{
    if (m_selected)
        RoundedFill::paint(*this, selectionFill(), 6);
    QFrame::paintEvent(event);
    QPainter painter(this);
    // A running session's icon repaints its corner many times a second: texts it does not reach are
    // left as they are, which spares laying each of them out again for every frame. The margin keeps
    // a glyph that reaches past its text's box whole.
    const QRect dirty = event->rect().adjusted(-kGlyphOverhang, -kGlyphOverhang, kGlyphOverhang, kGlyphOverhang);
    const QBrush text = palette().brush(QPalette::WindowText);
    const auto paintIfReached = [&](const PaintedTextItem* item, const QBrush& brush) {
        if (item->geometry().intersects(dirty))
            item->paint(painter, brush);
    };
    paintIfReached(m_symbol, m_shownSymbolColor.isValid() ? QBrush(m_shownSymbolColor) : text);
    paintIfReached(m_name, text);
    paintIfReached(m_badge, AppColors::color(AppColors::AppTertiary, this));
    paintIfReached(m_dot, text);
}
