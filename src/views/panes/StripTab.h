#pragma once

#include "AgentProcessStatus.h"
#include "controls/PaintedTextItem.h"
#include "controls/PaintedTexts.h"

#include <QColor>
#include <QFrame>
#include <QUuid>

#include <functional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class SessionStatusIcon;

// One tab of a pane's strip: a symbol (or a session's state icon), a name, an optional key badge and changed dot, and a close
// button, on a rounded selection background. What a click, a drag or a drop does is given by its
// strip; the tab only reports the gesture.
// Its texts are painted in the places its layout gives them, and the state icon is made for the first
// session shown: a strip holds a tab per session, and a widget per part cost more than the tab's own.
class StripTab : public QFrame, public PaintedTexts {
    Q_OBJECT
public:
    StripTab(const QUuid& id, QWidget* parent);

    QUuid id() const { return m_id; }
    QString name() const;
    // The symbol's text; empty while the state icon shows instead.
    QString symbol() const;
    QString badge() const;
    bool isSelected() const { return m_selected; }
    // The state icon while the tab shows one in place of its symbol, else null.
    SessionStatusIcon* statusIcon() const;
    QToolButton* closeButton() const { return m_close; }

    void setSymbol(const QString& glyph, const QColor& color, double pointSize);
    // Shows the session state icon (at the tab's icon size) in place of the symbol.
    void setStatus(const AgentProcessStatus& status);
    void setName(const QString& name);
    void setBadge(const QString& text);
    void setHasChanges(bool hasChanges);
    void setSelected(bool selected);
    void setDimmed(bool dimmed);
    // Shows `field` in place of the name, or the name again for null.
    void setRenameField(QLineEdit* field);

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void()> onClose;
    std::function<void(const QPoint& globalPos)> onContextMenu;
    // A drag began on the tab; the strip runs it.
    std::function<void()> onDragStart;
    // A drag over the tab: whether it is taken, what entering does, what a drop does.
    std::function<bool()> acceptsDrag;
    std::function<void()> onDragEnter;
    std::function<void()> onDrop;

    QList<Text> paintedTexts() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Colours the close button and the symbol for the palette in use.
    void applyColours();
    void applySymbolColour();
    // Sizes the texts from the tab's font.
    void applyFonts();
    void applySymbolFont();
    // A text's size or presence changed: the tab is laid out and drawn again.
    void textsChanged();
    // The fill a selected tab is drawn with.
    QColor selectionFill() const;

    QUuid m_id;
    QHBoxLayout* m_layout;
    // The layout owns the texts.
    PaintedTextItem* m_symbol;
    // The symbol's colour as asked for (invalid before any), as drawn, and its size.
    QColor m_symbolColor;
    QColor m_shownSymbolColor;
    double m_symbolPointSize = 0;
    SessionStatusIcon* m_statusIcon = nullptr;
    PaintedTextItem* m_name;
    PaintedTextItem* m_badge;
    PaintedTextItem* m_dot;
    QToolButton* m_close;
    QLineEdit* m_renameField = nullptr;
    bool m_selected = false;
    bool m_dimmed = false;
    QPoint m_pressPos;
    bool m_pressed = false;
};
