/*
 * Shows any tool use as a header plus a region with its input as indented JSON. As in the recall
 * card, the header holds the open flag, and each change of tool use or open state ends in
 * refresh(). The card starts closed, and the input is parsed and measured only while the detail is
 * to be seen. The height of the region is therefore set afresh on each refresh of an open card.
 */
#include "ToolUseCardView.h"

#include "controls/DividerLine.h"
#include "ToolCardHeader.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"

#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

ToolUseCardView::ToolUseCardView(const ChatToolUse& toolUse, QWidget* parent)
    : ToolCardFrame(QColor(), parent),
      m_toolUse(toolUse),
      m_header(new ToolCardHeader(toolUse.iconName(), QColor(), this)),
      m_divider(new DividerLine(Qt::Horizontal, this)),
      m_detail(new QScrollArea(this)),
      m_detailText(new QLabel)
{
    m_detailText->setTextFormat(Qt::PlainText);
    m_detailText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_detailText->setFont(UiFont::monospaced(10));
    m_detailText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detailText->setContentsMargins(8, 8, 8, 8);
    LiveLook::textColor(m_detailText, AppColors::AppSecondary);
    // The label was created without a parent; the scroll area takes ownership of it here.
    m_detail->setWidget(m_detailText);
    m_detail->setFrameShape(QFrame::NoFrame);
    // The label keeps its own size instead of being fitted to the region, so long lines run on
    // sideways. In return refresh() must size it after each change of text.
    m_detail->setWidgetResizable(false);
    // This policy hides the bar but leaves the region scrollable sideways.
    m_detail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_detail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sideways only: what is taller than the region stays cut off.
    m_detail->verticalScrollBar()->setEnabled(false);
    m_detail->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_detail->viewport()->setAutoFillBackground(false);
    m_detailText->setAutoFillBackground(false);

    column()->addWidget(m_header);
    column()->addWidget(m_divider);
    column()->addWidget(m_detail);
    connect(m_header, &ToolCardHeader::clicked, this, [this] { setExpanded(!isExpanded()); });
    refresh();
}

void ToolUseCardView::setToolUse(const ChatToolUse& toolUse)
{
    if (toolUse == m_toolUse)
        return;
    m_toolUse = toolUse;
    refresh();
}

void ToolUseCardView::setExpanded(bool expanded)
{
    m_header->setExpanded(expanded);
    refresh();
}

bool ToolUseCardView::isExpanded() const
{
    return m_header->isExpanded();
}

QString ToolUseCardView::detailText() const
{
    return m_detail->isHidden() ? QString() : m_detailText->text();
}

// For example, {"b":1,"a":2} becomes four lines with "a" above "b". An empty string does not parse
// either and comes back empty.
QString ToolUseCardView::formatJson(const QString& input)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return input;
    // Objects keep their members sorted by key, so the written form lists them in that order.
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
}

void ToolUseCardView::refresh()
{
    m_header->setTitle(m_toolUse.displayName());
    m_header->setSummary(m_toolUse.inputSummary(), Qt::ElideMiddle);
    m_header->setComplete(m_toolUse.isComplete);
    // Without input there is nothing to open, but the header keeps its flag, so the region appears
    // once a tool use with input is set.
    const bool detail = isExpanded() && !m_toolUse.input.isEmpty();
    if (detail) {
        m_detailText->setText(formatJson(m_toolUse.input));
        // The order counts: the text first, then the label's size, then the region's height. A
        // label 40 high gives a region of 40, one 300 high a region of 120.
        m_detailText->adjustSize();
        // Taller input is cut off at the bottom: the region scrolls sideways only.
        m_detail->setFixedHeight(std::min(m_detailText->sizeHint().height(), 120));
    }
    m_divider->setVisible(detail);
    m_detail->setVisible(detail);
}
