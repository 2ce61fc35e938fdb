/*
 * Paints the file tree's rows and sets up the inline rename field, asking two callbacks for the
 * node behind an index and for its row state. Painting, row height and field share one font size,
 * and the field takes the same rect as the painted name. Nothing is written to the model: the view
 * picks up the typed name from the commitData signal.
 */
#include "FileTreeRowDelegate.h"

#include "FileNode.h"
#include "FileTypeLook.h"
#include "NativeFileNames.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"

#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kSymbolWidth = 16;
constexpr int kSymbolSize = 12;
constexpr int kGap = 4;

}  // namespace

FileTreeRowDelegate::FileTreeRowDelegate(NodeOf nodeOf, StateOf stateOf, QObject* parent)
    : QStyledItemDelegate(parent), m_nodeOf(std::move(nodeOf)), m_stateOf(std::move(stateOf))
{
}

void FileTreeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const std::shared_ptr<FileNode> node = m_nodeOf(index);
    if (!node)
        return;
    const RowState state = m_stateOf(node);
    const QPalette& palette = option.palette;
    painter->save();
    // A row gets one mark, the drop target's first: a selected row under a drag is filled at 0.2,
    // not at 0.15 as well. The active-file mark is for files, so a folder needs to be selected.
    QColor mark = palette.color(QPalette::Highlight);
    if (state.dropTarget)
        mark.setAlphaF(0.2);
    else if (state.selected || (state.activeFile && !node->isDirectory))
        mark.setAlphaF(0.15);
    else
        mark = Qt::transparent;
    if (mark.alpha() > 0)
        painter->fillRect(option.rect, mark);

    // Set after the mark is filled, so a cut row fades its symbol and name but not its mark.
    painter->setOpacity(state.cut ? 0.45 : 1.0);
    const QString symbol = FileTypeLook::symbolName(node->name, node->isDirectory, node->isExpanded);
    const QColor symbolColor = FileTypeLook::symbolColor(node->name, node->isDirectory, palette);
    const QRect symbolRect(option.rect.left(), option.rect.top(), kSymbolWidth, option.rect.height());
    const QPixmap pixmap = SymbolIcon::tinted(FileTypeLook::drawnSymbol(symbol), symbolColor, kSymbolSize,
                                              painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    // QRect::center() rounds down: in a cell 16 wide at 0 it gives 7, so the symbol, 12 wide,
    // starts at 7 - 6 + 1 = 2 and leaves 2 pixels on both sides.
    painter->drawPixmap(symbolRect.center().x() - kSymbolSize / 2 + 1, symbolRect.center().y() - kSymbolSize / 2 + 1, pixmap);

    const QRect textRect = option.rect.adjusted(kSymbolWidth + kGap, 0, -8, 0);
    painter->setFont(UiFont::system(12));
    painter->setPen(palette.color(QPalette::Text));
    const QString name = painter->fontMetrics().elidedText(NativeFileNames::shown(node->name), Qt::ElideMiddle, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    painter->restore();
}

void FileTreeRowDelegate::prepare(const QPalette& palette, qreal devicePixelRatio)
{
    QPixmap scratch(240, 24);
    QPainter painter(&scratch);
    for (const bool isDirectory : {true, false}) {
        const QString name = QStringLiteral("item.txt");
        painter.drawPixmap(0, 0, SymbolIcon::tinted(FileTypeLook::drawnSymbol(FileTypeLook::symbolName(name, isDirectory)),
                                                    FileTypeLook::symbolColor(name, isDirectory, palette), kSymbolSize,
                                                    devicePixelRatio));
    }
    // Font and symbol sizes have to match paint(), else the rows draw something other than what
    // was loaded here.
    painter.setFont(UiFont::system(12));
    painter.drawText(scratch.rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 ._-…"));
}

QSize FileTreeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The height depends on the font alone and not on the index, which the view's uniform row
    // heights rely on.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), QFontMetrics(UiFont::system(12)).height() + 6);
}

QWidget* FileTreeRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setFont(UiFont::system(12));
    return field;
}

void FileTreeRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(kSymbolWidth + kGap, 0, -8, 0));
}

void FileTreeRowDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The name as the node holds it, not the shown() form that paint() draws, since this text is
    // what the rename receives.
    if (const auto node = m_nodeOf(index))
        static_cast<QLineEdit*>(editor)->setText(node->name);
}

void FileTreeRowDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
}
