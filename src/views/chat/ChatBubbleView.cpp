/*
 * Builds one body widget to suit the message's role and then updates it in place. build() picks
 * the user, assistant or system layout; setMessage() and appendText() feed later changes into it,
 * and a changed role replaces the whole body. Which of m_label, m_text, m_textBubble and m_cards
 * are set depends on the role, so the accessors test them for null to learn what there is to read.
 */
#include "ChatBubbleView.h"

#include "ChatBubbleFrame.h"
#include "ChatTextView.h"
#include "RecallMemoryToolCardView.h"
#include "theme/SymbolIcon.h"
#include "ToolUseCardView.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

const QLatin1String kRecallMemory("recall_memory");

// Passed to the user's frame as its fill function and so called at each paint, which lets the
// bubble take up a changed highlight colour without being rebuilt.
QColor accent(const QWidget& widget)
{
    return widget.palette().color(QPalette::Highlight);
}

// A white chip naming one attachment, on the accent bubble.
QWidget* userAttachmentChip(const ChatAttachment& attachment, QWidget* parent)
{
    // An alpha of 51 out of 255 is 20 % white, so the accent colour shows through the chip.
    auto* chip = new ChatBubbleFrame([](const QWidget&) { return QColor(255, 255, 255, 51); }, {}, parent);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    auto* icon = new QLabel(chip);
    const QString symbol =
        attachment.type == ChatAttachment::AttachmentType::Image ? QStringLiteral("photo") : QStringLiteral("doc");
    icon->setPixmap(SymbolIcon::tinted(symbol, Qt::white, 9, chip->devicePixelRatioF()));
    auto* name = new QLabel(attachment.fileName(), chip);
    name->setTextFormat(Qt::PlainText);
    name->setFont(UiFont::system(10));
    name->setStyleSheet(QStringLiteral("color: white"));
    row->addWidget(icon);
    row->addWidget(name);
    return chip;
}

}  // namespace

ChatBubbleView::ChatBubbleView(const ChatMessage& message, QWidget* parent)
    : QWidget(parent), m_messageId(message.id), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    build(message);
}

void ChatBubbleView::build(const ChatMessage& message)
{
    // Only a rebuild finds an old body here. It leaves the layout at once but is deleted from the
    // event loop, so code still running in one of its children can finish first.
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_column->addWidget(m_body);
    // These pointers refer to children of the old body. Clearing them before the new role is built
    // keeps the accessors and appendText() from reaching widgets that are about to go.
    m_label = nullptr;
    m_textBubble = nullptr;
    m_text = nullptr;
    m_cards.reset();
    m_toolUses.clear();
    m_attachmentNames.clear();
    m_role = message.role;
    switch (message.role) {
    case ChatMessageRole::User:
        buildUser(message);
        return;
    case ChatMessageRole::Assistant:
        buildAssistant();
        // m_role already equals the message's role at this point, so setMessage() fills in the
        // cards and text instead of calling build() again.
        setMessage(message);
        return;
    case ChatMessageRole::System:
        buildSystem();
        m_label->setText(message.content);
        return;
    }
}

void ChatBubbleView::buildUser(const ChatMessage& message)
{
    auto* row = new QHBoxLayout(m_body);
    // The 60 pixels on the left stay free even when a long message uses up the stretch, so the
    // bubble never spans the full width.
    row->setContentsMargins(60, 0, 0, 0);
    row->addStretch(1);
    auto* bubble = new ChatBubbleFrame(accent, {}, m_body);
    auto* content = new QVBoxLayout(bubble);
    content->setContentsMargins(14, 10, 14, 10);
    content->setSpacing(6);
    for (const ChatAttachment& attachment : message.attachments) {
        content->addWidget(userAttachmentChip(attachment, bubble), 0, Qt::AlignRight);
        m_attachmentNames << attachment.fileName();
    }
    // A message made up of attachments alone gets no label; m_label stays null, shownText() is
    // then empty and showsTextBubble() false.
    if (!message.content.isEmpty()) {
        m_label = new QLabel(message.content, bubble);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        m_label->setFont(UiFont::system(13));
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_label->setStyleSheet(QStringLiteral("color: white"));
        content->addWidget(m_label);
    }
    row->addWidget(bubble);
}

void ChatBubbleView::buildAssistant()
{
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_cards = std::make_unique<KeyedWidgets<QString, QWidget>>(QBoxLayout::TopToBottom);
    m_cards->layout()->setSpacing(4);
    column->addLayout(m_cards->layout());

    m_textBubble = new ChatBubbleFrame([](const QWidget& widget) { return widget.palette().color(QPalette::Base); },
                                       [](const QWidget& widget) { return AppColors::color(AppColors::AppBorder, &widget); },
                                       m_body);
    auto* padding = new QVBoxLayout(m_textBubble);
    padding->setContentsMargins(14, 10, 14, 10);
    m_text = new ChatTextView(m_textBubble);
    m_text->setFont(UiFont::system(13));
    padding->addWidget(m_text);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_textBubble);
    row->addStretch(1);
    column->addLayout(row);
    // The bubble stays hidden until there is text, so a reply that has only tool cards shows no
    // empty frame. setMessage() and appendText() bring it back.
    m_textBubble->hide();
    // resizeEvent() may not come again after a rebuild at an unchanged size, so the new text view
    // is given its width here.
    updateTextWidth();
}

void ChatBubbleView::buildSystem()
{
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 4, 0, 4);
    m_label = new QLabel(m_body);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(UiFont::system(11));
    m_label->setTextInteractionFlags(Qt::NoTextInteraction);
    LiveLook::textColor(m_label, AppColors::AppSecondary);
    column->addWidget(m_label);
}

void ChatBubbleView::setMessage(const ChatMessage& message)
{
    // The members match the layout of m_role, so another role needs another body; build() also
    // fills in the message.
    if (message.role != m_role) {
        build(message);
        return;
    }
    if (m_role == ChatMessageRole::System) {
        m_label->setText(message.content);
        return;
    }
    // A user's bubble is filled once, by buildUser(); a later message with the same role leaves it
    // as it is.
    if (m_role != ChatMessageRole::Assistant)
        return;
    syncToolCards(message.toolUses);
    // Setting the text again would lay out the whole document anew and drop the reader's
    // selection, so text that streaming has already brought in is left alone.
    if (!m_text->shows(message.content))
        m_text->setText(message.content);
    m_textBubble->setVisible(!message.content.isEmpty());
}

void ChatBubbleView::appendText(const QString& piece)
{
    // Only the assistant's layout creates m_text; for the other roles a piece is ignored.
    if (!m_text || piece.isEmpty())
        return;
    m_text->appendText(piece);
    m_textBubble->setVisible(true);
}

void ChatBubbleView::syncToolCards(const QList<ChatToolUse>& toolUses)
{
    // An unchanged list is the usual case while only the text grows, and ends here without
    // touching a card.
    if (toolUses == m_toolUses)
        return;
    m_toolUses = toolUses;
    QList<QString> keys;
    QHash<QString, ChatToolUse> byId;
    for (const ChatToolUse& toolUse : toolUses) {
        // Two uses under one id would share a card; the first one shows.
        if (byId.contains(toolUse.id))
            continue;
        keys << toolUse.id;
        byId.insert(toolUse.id, toolUse);
    }
    const QList<QWidget*> cards = m_cards->sync(keys, [this, &byId](const QString& id) -> QWidget* {
        const ChatToolUse& toolUse = byId[id];
        if (toolUse.name == kRecallMemory)
            return new RecallMemoryToolCardView(toolUse, m_body);
        return new ToolUseCardView(toolUse, m_body);
    });
    // Cards and keys run in the same order, so the index finds each card's tool use. A card that
    // stays from an earlier call gets its new state here. For ids a, b, a there are two keys and
    // two cards, and the third use is dropped.
    for (int index = 0; index < cards.size(); ++index) {
        const ChatToolUse& toolUse = byId[keys[index]];
        if (auto* card = qobject_cast<ToolUseCardView*>(cards[index]))
            card->setToolUse(toolUse);
        else if (auto* recall = qobject_cast<RecallMemoryToolCardView*>(cards[index]))
            recall->setToolUse(toolUse);
    }
}

QString ChatBubbleView::shownText() const
{
    if (m_text)
        return m_text->text();
    return m_label ? m_label->text() : QString();
}

qsizetype ChatBubbleView::shownLength() const
{
    if (m_text)
        return m_text->length();
    return m_label ? m_label->text().size() : 0;
}

QList<QWidget*> ChatBubbleView::toolCards() const
{
    return m_cards ? m_cards->shown() : QList<QWidget*>();
}

QStringList ChatBubbleView::attachmentNames() const
{
    return m_attachmentNames;
}

bool ChatBubbleView::showsTextBubble() const
{
    // isHidden() reports the bubble's own state, so the answer holds even while the window or a
    // parent is not on screen; isVisible() would be false then.
    if (m_textBubble)
        return !m_textBubble->isHidden();
    return m_label != nullptr;
}

void ChatBubbleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateTextWidth();
}

void ChatBubbleView::updateTextWidth()
{
    // The frame pads the text by 14 on either side, hence 28: a view 400 wide leaves 372 for the
    // text.
    if (m_text)
        m_text->setAvailableWidth(width() - 28);
}
