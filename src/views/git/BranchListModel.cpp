/*
 * Flattens the two branch sections into one list of header and branch rows, and draws those rows.
 * setSections rebuilds m_rows as a whole; data and flags then answer from it, and the delegate
 * reads only these answers, never the rows themselves. The flags decide both what can be chosen
 * and what gets a selection or hover fill. paint and sizeHint share the same fonts and margins and
 * have to be changed together.
 */
#include "BranchListModel.h"

#include "controls/SymbolGlyph.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"

#include <QPainter>
#include <QPainterPath>

#include <optional>

void BranchListModel::setSections(const BranchSections& sections, const L10n& l10n)
{
    // The reset makes attached views drop their current index and selection, and clearing the rows
    // ends the life of pointers handed out by branch().
    beginResetModel();
    m_rows.clear();
    const auto add = [this](const QString& title, const QList<GitBranch>& branches) {
        if (branches.isEmpty())
            return;
        // Two local branches and no remote ones give three rows: the header at 0 and the branches
        // at 1 and 2.
        m_rows.append({title, {}, true});
        for (const GitBranch& branch : branches)
            m_rows.append({{}, branch, false});
    };
    add(l10n.text(QStringLiteral("Local"), QStringLiteral("ローカル")), sections.local);
    add(l10n.text(QStringLiteral("Remote"), QStringLiteral("リモート")), sections.remote);
    endResetModel();
}

const GitBranch* BranchListModel::branch(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).isHeader)
        return nullptr;
    // Points into m_rows, so it holds only until the next setSections; a caller that may trigger
    // one has to copy the branch first.
    return &m_rows.at(row).branch;
}

int BranchListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant BranchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return row.isHeader ? row.header : row.branch.name;
    // A header row carries a default-made branch, and the roles below would answer from that; the
    // delegate therefore asks for this role first.
    case IsHeaderRole: return row.isHeader;
    case SubjectRole: return row.branch.lastCommitMessage.value_or(QString());
    case RemoteNameRole: return row.branch.isRemote ? row.branch.remoteName.value_or(QString()) : QString();
    case IsCurrentRole: return row.branch.isCurrent;
    default: return {};
    }
}

Qt::ItemFlags BranchListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    const Row& row = m_rows.at(index.row());
    // Without the enabled and selectable flags the view does not select these rows, the delegate
    // leaves out their fill, and the arrow keys of the selector pass over them.
    if (row.isHeader || row.branch.isCurrent)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

namespace {

QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A translucent tint of `colour`: a fill that leaves the text drawn on it readable.
QColor tint(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

}  // namespace

void BranchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QPalette& palette = option.palette;
    // The content keeps ten pixels free at each side, while the fill further down covers the full
    // row.
    const QRect area = option.rect.adjusted(10, 0, -10, 0);
    if (index.data(BranchListModel::IsHeaderRole).toBool()) {
        painter->setFont(sized(option.font, 10, QFont::DemiBold));
        painter->setPen(AppColors::color(AppColors::AppSecondary, palette));
        // The text sits lower than the middle, with 8 pixels above and 4 below, which brings the
        // header closer to its own branches.
        painter->drawText(area.adjusted(0, 8, 0, -4), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->restore();
        return;
    }
    const bool choosable = index.flags() & Qt::ItemIsEnabled;
    std::optional<QColor> fill;
    // Selection wins over hover, so a selected row under the pointer keeps the stronger tint.
    if (choosable && (option.state & QStyle::State_Selected))
        fill = tint(palette.color(QPalette::Active, QPalette::Highlight), 0.22);
    else if (choosable && (option.state & QStyle::State_MouseOver))
        fill = tint(palette.color(QPalette::Text), 0.08);
    if (fill)
        painter->fillRect(option.rect, *fill);
    if (index.data(BranchListModel::IsCurrentRole).toBool()) {
        painter->setFont(sized(option.font, 10, QFont::Bold));
        painter->setPen(palette.color(QPalette::Active, QPalette::Highlight));
        // The checkmark has a 14-pixel column of its own; names start 20 pixels in on every branch
        // row, so they line up with or without it.
        painter->drawText(QRect(area.left(), area.top(), 14, area.height()), Qt::AlignCenter,
                          SymbolGlyph::text(QStringLiteral("checkmark")));
    }
    // The edge the text may reach; a badge moves it to the left.
    int right = area.right();
    const QString remote = index.data(BranchListModel::RemoteNameRole).toString();
    if (!remote.isEmpty()) {
        const QFont badgeFont = sized(option.font, 9);
        const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(remote) + 8;
        // QRect::right() is left + width - 1, hence the + 1 to end exactly at `right`. In a row
        // 280 wide starting at 0, `right` is 269; a badge 40 wide begins at 230, and the text may
        // then reach to 224.
        const QRect badge(right - badgeWidth + 1, area.center().y() - 7, badgeWidth, 14);
        QPainterPath capsule;
        capsule.addRoundedRect(badge, 7, 7);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(capsule, tint(palette.color(QPalette::Text), 0.12));
        painter->setFont(badgeFont);
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(badge, Qt::AlignCenter, remote);
        right = badge.left() - 6;
    }
    const QRect text(area.left() + 20, area.top() + 5, right - area.left() - 20, area.height() - 10);
    const QString subject = index.data(BranchListModel::SubjectRole).toString();
    const QFont nameFont = sized(option.font, 12);
    const QFont subjectFont = sized(option.font, 10);
    const int nameHeight = QFontMetrics(nameFont).height();
    painter->setFont(nameFont);
    painter->setPen(palette.color(QPalette::Text));
    // A name without a subject is centred in the whole text area; with one it takes only the top
    // line.
    const QRect nameRect = subject.isEmpty() ? text : QRect(text.left(), text.top(), text.width(), nameHeight);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideMiddle, text.width()));
    if (!subject.isEmpty()) {
        painter->setFont(subjectFont);
        // The subject is small and lighter than the name: it must still read on the row's tint.
        const QColor secondary = AppColors::color(AppColors::AppSecondary, palette);
        painter->setPen(fill ? AppColors::readable(secondary, palette, ColorContrast::kText, {*fill}) : secondary);
        painter->drawText(QRect(text.left(), text.top() + nameHeight + 1, text.width(), text.height() - nameHeight - 1),
                          Qt::AlignLeft | Qt::AlignTop,
                          QFontMetrics(subjectFont).elidedText(subject, Qt::ElideRight, text.width()));
    }
    painter->restore();
}

QSize BranchRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(BranchListModel::IsHeaderRole).toBool())
        return {0, QFontMetrics(sized(option.font, 10, QFont::DemiBold)).height() + 12};
    // The 10 are the 5 pixels paint leaves above and below the text, and the 1 added for a subject
    // is the gap under the name.
    int height = QFontMetrics(sized(option.font, 12)).height() + 10;
    if (!index.data(BranchListModel::SubjectRole).toString().isEmpty())
        height += QFontMetrics(sized(option.font, 10)).height() + 1;
    return {0, height};
}
