/*
 * Shows a ChatConversation as a scrolling column of bubbles above an input bar, and sends what the
 * user types and attaches. The conversation owns the messages: its signals lead to syncMessages()
 * or to a single bubble, then refresh the thinking row and, where the last message grew, scroll to
 * the end. Attachments wait in m_attachments until send() hands them over, and syncAttachments()
 * rebuilds the chips from that list after each change. The send button doubles as a stop button
 * while a reply is being processed.
 */
#include "ChatView.h"

#include "ChatBubbleFrame.h"
#include "ChatBubbleView.h"
#include "ChatInputField.h"
#include "ChatConversation.h"
#include "controls/DividerLine.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/ThemedBackground.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* symbolButton(const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(28, 28);
    button->setIconSize(QSize(14, 14));
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Every file-name pattern of an image type, for the image picker.
QStringList imageNameFilters()
{
    QStringList patterns;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        // Asking typeForFile() about a made-up name such as "x.png" keeps the picker in line with
        // the files the chat itself treats as images; the name test adds the remaining image
        // types.
        if (ChatAttachment::typeForFile(QStringLiteral("x.") + type.preferredSuffix()) == ChatAttachment::AttachmentType::Image
            || type.name().startsWith(QLatin1String("image/")))
            patterns << type.globPatterns();
    }
    // Several types can list the same pattern, which would otherwise appear more than once in the
    // filter.
    patterns.removeDuplicates();
    return {QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

}  // namespace

ChatView::ChatView(ChatConversation& conversation, QWidget* parent)
    : QWidget(parent),
      m_chatManager(conversation),
      m_scroll(new QScrollArea(this)),
      m_list(new QWidget),
      m_bubbles(QBoxLayout::TopToBottom),
      m_thinking(new QWidget(m_list)),
      m_attachmentBar(nullptr),
      m_attachmentDivider(nullptr),
      m_chips(QBoxLayout::LeftToRight),
      m_field(new ChatInputField(this)),
      m_imageButton(symbolButton(QStringLiteral("画像を添付"), this)),
      m_fileButton(symbolButton(QStringLiteral("ファイルを添付"), this)),
      m_sendButton(new QToolButton(this))
{
    ThemedBackground::install(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(20, 16, 20, 16);
    listColumn->setSpacing(16);
    m_bubbles.layout()->setSpacing(16);
    listColumn->addLayout(m_bubbles.layout());
    auto* thinkingRow = new QHBoxLayout(m_thinking);
    thinkingRow->setContentsMargins(4, 0, 0, 0);
    thinkingRow->setSpacing(8);
    auto* spinner = new QProgressBar(m_thinking);
    // An equal minimum and maximum turn the bar into a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(32, 8);
    auto* thinkingText = new QLabel(QStringLiteral("考えています..."), m_thinking);
    thinkingText->setTextFormat(Qt::PlainText);
    thinkingText->setFont(UiFont::system(12));
    LiveLook::textColor(thinkingText, AppColors::AppSecondary);
    thinkingRow->addWidget(spinner);
    thinkingRow->addWidget(thinkingText);
    thinkingRow->addStretch(1);
    listColumn->addWidget(m_thinking);
    // Takes up the spare height, so a short conversation stays at the top instead of spreading
    // out.
    listColumn->addStretch(1);
    m_list->setAutoFillBackground(false);

    m_scroll->setWidget(m_list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // New text raises the scroll bar's maximum only once the layout has run, after
    // followLastMessage() has already jumped. If the maximum was 500 and a new bubble makes it
    // 620, that jump ends at 500, and this handler moves on to 620 as long as following is still
    // on.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_followPending)
            m_scroll->verticalScrollBar()->setValue(maximum);
    });
    // Sent when the user works the bar, not when setValue() is called, so the view's own jumps
    // don't end the following. A reader who scrolls is left in place until the next
    // followLastMessage().
    connect(m_scroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_followPending = false; });

    column->addWidget(m_scroll, 1);
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(buildInputBar());

    // The bubbles have to exist before the jump, so the sync comes first.
    connect(&m_chatManager, &ChatConversation::messagesChanged, this, [this] {
        syncMessages();
        followLastMessage();
    });
    connect(&m_chatManager, &ChatConversation::messageTextAppended, this,
            [this](const QUuid& messageId, const QString& piece) {
                // A piece whose message has no bubble is skipped.
                if (ChatBubbleView* bubble = m_bubbles.value(messageId))
                    bubble->appendText(piece);
                // The first piece gives the reply some content, which ends the thinking row.
                refreshThinking();
                // Text added to an earlier message must not pull the reader down to the end.
                if (!m_chatManager.messages().isEmpty() && m_chatManager.messages().last().id == messageId)
                    followLastMessage();
            });
    connect(&m_chatManager, &ChatConversation::messageChanged, this, [this](const QUuid& messageId) {
        ChatBubbleView* bubble = m_bubbles.value(messageId);
        for (const ChatMessage& message : m_chatManager.messages()) {
            if (message.id == messageId && bubble) {
                // The length is taken before the update so that only a change in the amount of
                // text scrolls the list; a tool card that merely changes its state leaves the
                // position alone. last() needs no empty check, since the loop is standing on a
                // message.
                const qsizetype before = bubble->shownLength();
                bubble->setMessage(message);
                if (bubble->shownLength() != before && m_chatManager.messages().last().id == messageId)
                    followLastMessage();
                break;
            }
        }
        refreshThinking();
    });
    // Both depend on isProcessing(): the button switches between send and stop, and the thinking
    // row may appear or go.
    connect(&m_chatManager, &ChatConversation::isProcessingChanged, this, [this] {
        refreshSendButton();
        refreshThinking();
    });
    connect(m_field, &ChatInputField::submitted, this, &ChatView::send);
    connect(m_field, &QPlainTextEdit::textChanged, this, &ChatView::refreshSendButton);
    connect(m_sendButton, &QToolButton::clicked, this, &ChatView::send);
    connect(m_imageButton, &QToolButton::clicked, this, &ChatView::pickImage);
    connect(m_fileButton, &QToolButton::clicked, this, &ChatView::pickFile);

    // Signals report only later changes, so what the conversation already holds is taken over here
    // by hand.
    syncMessages();
    refreshSendButton();
    refreshThinking();
}

// Creates the attachment strip, which the constructor leaves null, and arranges the field and
// buttons that the constructor has already made. It must run before syncAttachments(), which shows
// and hides the strip without a null check.
QWidget* ChatView::buildInputBar()
{
    auto* bar = new QWidget(this);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_attachmentBar = new QScrollArea(bar);
    auto* chipsHolder = new QWidget;
    auto* chipsRow = new QHBoxLayout(chipsHolder);
    chipsRow->setContentsMargins(16, 8, 16, 8);
    m_chips.layout()->setSpacing(8);
    chipsRow->addLayout(m_chips.layout());
    chipsRow->addStretch(1);
    // The cast is sound because the member was given a QScrollArea a few lines above.
    auto* chipsScroll = static_cast<QScrollArea*>(m_attachmentBar);
    chipsScroll->setWidget(chipsHolder);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setFixedHeight(40);
    chipsScroll->viewport()->setAutoFillBackground(false);
    chipsHolder->setAutoFillBackground(false);
    m_attachmentDivider = new DividerLine(Qt::Horizontal, bar);
    column->addWidget(m_attachmentBar);
    column->addWidget(m_attachmentDivider);
    // Strip and divider start hidden, as there are no attachments yet; syncAttachments() shows
    // both with the first one.
    m_attachmentBar->hide();
    m_attachmentDivider->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // A single callback, tied to the image button, redraws the icons of both buttons.
    LiveLook::follow(m_imageButton, [this] {
        m_imageButton->setIcon(SymbolIcon::tinted(QStringLiteral("photo"), AppColors::color(AppColors::AppSecondary, this),
                                                  14, devicePixelRatioF()));
        m_fileButton->setIcon(SymbolIcon::tinted(QStringLiteral("paperclip"),
                                                 AppColors::color(AppColors::AppSecondary, this), 14, devicePixelRatioF()));
    });
    buttons->addWidget(m_imageButton);
    buttons->addWidget(m_fileButton);
    row->addLayout(buttons);
    // The field grows upwards to several lines; bottom alignment keeps the buttons level with its
    // last line.
    row->setAlignment(buttons, Qt::AlignBottom);

    auto* fieldFrame = new ChatBubbleFrame([](const QWidget& widget) { return widget.palette().color(QPalette::Base); },
                                           [](const QWidget& widget) { return AppColors::color(AppColors::AppBorder, &widget); },
                                           bar);
    fieldFrame->setShape(8, 1);
    auto* fieldColumn = new QVBoxLayout(fieldFrame);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    // The field was created as a child of this view; it moves into the frame that draws its
    // background and border.
    m_field->setParent(fieldFrame);
    fieldColumn->addWidget(m_field);
    row->addWidget(fieldFrame, 1, Qt::AlignBottom);

    m_sendButton->setAutoRaise(true);
    m_sendButton->setFixedSize(28, 28);
    m_sendButton->setIconSize(QSize(24, 24));
    m_sendButton->setCursor(Qt::PointingHandCursor);
    // The icon's colour depends on the state as well as on the theme, so a change of look goes
    // through refreshSendButton() too.
    LiveLook::follow(m_sendButton, [this] { refreshSendButton(); });
    row->addWidget(m_sendButton, 0, Qt::AlignBottom);
    column->addLayout(row);
    return bar;
}

void ChatView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show moves the focus to the field; showing the view again leaves the focus
    // where it is.
    if (!m_shown) {
        m_shown = true;
        m_field->setFocus();
    }
}

bool ChatView::canSend() const
{
    // Blanks alone don't count as text, but one attachment is enough without any. While a reply is
    // processed the answer is false, even with text in the field.
    return (!m_field->toPlainText().trimmed().isEmpty() || !m_attachments.isEmpty()) && !m_chatManager.isProcessing();
}

void ChatView::send()
{
    // Return in the field arrives here as well as the button, so during processing either one
    // cancels the reply. The draft and its attachments stay for the next send.
    if (m_chatManager.isProcessing()) {
        m_chatManager.cancel();
        return;
    }
    const QString text = m_field->toPlainText().trimmed();
    if (text.isEmpty() && m_attachments.isEmpty())
        return;
    // The attachments are copied before the list is cleared, and sendMessage() comes last, so
    // whatever it signals back finds the field and the chips already empty.
    const QList<ChatAttachment> taken = m_attachments;
    m_field->clear();
    m_attachments.clear();
    syncAttachments();
    m_chatManager.sendMessage(text, taken);
}

void ChatView::addAttachments(const QStringList& paths, ChatAttachment::AttachmentType type)
{
    for (const QString& path : paths) {
        ChatAttachment attachment;
        attachment.path = path;
        attachment.type = type;
        m_attachments.append(attachment);
    }
    syncAttachments();
}

void ChatView::addFiles(const QStringList& paths)
{
    // Each file is added by itself because its type is worked out from its own path; one selection
    // may mix images and documents.
    for (const QString& path : paths)
        addAttachments({path}, ChatAttachment::typeForFile(path));
}

void ChatView::removeAttachment(const QUuid& attachmentId)
{
    m_attachments.erase(std::remove_if(m_attachments.begin(), m_attachments.end(),
                                       [&attachmentId](const ChatAttachment& item) { return item.id == attachmentId; }),
                        m_attachments.end());
    syncAttachments();
}

void ChatView::pickImage()
{
    // The dialog doesn't block: the method returns at once, the choice arrives later through
    // filesSelected, and the dialog deletes itself when closed. As a child of this view it can't
    // outlive it.
    auto* dialog = new QFileDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(imageNameFilters());
    // Whatever is picked here counts as an image; typeForFile() is not asked again.
    connect(dialog, &QFileDialog::filesSelected, this,
            [this](const QStringList& paths) { addAttachments(paths, ChatAttachment::AttachmentType::Image); });
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
}

void ChatView::pickFile()
{
    auto* dialog = new QFileDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // Unlike the image picker, the files go through addFiles(), which finds the type of each one.
    connect(dialog, &QFileDialog::filesSelected, this, &ChatView::addFiles);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
}

void ChatView::syncMessages()
{
    // The ids in message order decide which bubbles there are and in what order.
    QList<QUuid> keys;
    for (const ChatMessage& message : m_chatManager.messages())
        keys << message.id;
    m_bubbles.sync(keys, [this](const QUuid& id) {
        for (const ChatMessage& message : m_chatManager.messages()) {
            if (message.id == id)
                return new ChatBubbleView(message, m_list);
        }
        // The ids were taken from this same list just above, so the search finds its message; the
        // empty bubble is there because the function has to return a widget.
        return new ChatBubbleView(ChatMessage {}, m_list);
    });
    refreshThinking();
}

void ChatView::syncAttachments()
{
    QList<QUuid> keys;
    for (const ChatAttachment& attachment : m_attachments)
        keys << attachment.id;
    m_chips.sync(keys, [this](const QUuid& id) -> QWidget* {
        // The ids come from m_attachments itself, so found is never the end and can be
        // dereferenced below.
        const auto found = std::find_if(m_attachments.cbegin(), m_attachments.cend(),
                                        [&id](const ChatAttachment& item) { return item.id == id; });
        auto* chip = new ChatBubbleFrame([](const QWidget& widget) { return widget.palette().color(QPalette::Base); },
                                         [](const QWidget& widget) { return AppColors::color(AppColors::AppBorder, &widget); });
        chip->setShape(6, 0.5);
        // The file name is kept as the object name, which is where attachmentChipNames() reads it.
        chip->setObjectName(found->fileName());
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(4);
        auto* icon = new QLabel(chip);
        LiveLook::symbol(icon,
                         found->type == ChatAttachment::AttachmentType::Image ? QStringLiteral("photo")
                                                                              : QStringLiteral("doc"),
                         AppColors::AppSecondary, 10);
        auto* name = new QLabel(found->fileName(), chip);
        name->setTextFormat(Qt::PlainText);
        name->setFont(UiFont::system(11));
        auto* remove = new QToolButton(chip);
        remove->setAutoRaise(true);
        remove->setFixedSize(14, 14);
        remove->setIconSize(QSize(10, 10));
        LiveLook::follow(remove, [remove] {
            remove->setIcon(SymbolIcon::tinted(QStringLiteral("xmark.circle.fill"),
                                               AppColors::color(AppColors::AppTertiary, remove), 10,
                                               remove->devicePixelRatioF()));
        });
        // The id is captured by value, since the reference handed to this function need not last
        // until the click.
        connect(remove, &QToolButton::clicked, this, [this, id] { removeAttachment(id); });
        row->addWidget(icon);
        row->addWidget(name);
        row->addWidget(remove);
        return chip;
    });
    const bool any = !m_attachments.isEmpty();
    m_attachmentBar->setVisible(any);
    m_attachmentDivider->setVisible(any);
    // An attachment can make an empty message sendable, and removing the last one can undo that.
    refreshSendButton();
}

QStringList ChatView::attachmentChipNames() const
{
    QStringList names;
    for (QWidget* chip : m_chips.shown())
        names << chip->objectName();
    return names;
}

void ChatView::refreshSendButton()
{
    const bool processing = m_chatManager.isProcessing();
    m_sendSymbol = processing ? QStringLiteral("stop.fill") : QStringLiteral("arrow.up.circle.fill");
    // Three states follow: processing gives an accent stop symbol, something to send an accent
    // arrow, and neither a muted arrow on a disabled button.
    const bool sendable = canSend();
    const QColor colour = processing || sendable ? palette().color(QPalette::Highlight)
                                                 : AppColors::color(AppColors::AppIconMuted, this);
    if (processing)
        m_sendButton->setIcon(SymbolIcon::tinted(QStringLiteral("stop.fill"), colour, 24, devicePixelRatioF()));
    else
        m_sendButton->setIcon(SymbolIcon::tinted(QStringLiteral("arrow.up.circle.fill"), colour, 24, devicePixelRatioF()));
    // canSend() is false during processing, so processing is tested as well; otherwise the reply
    // could not be stopped with the button.
    m_sendButton->setEnabled(sendable || processing);
}

bool ChatView::showsThinking() const
{
    // Reads the row's own state, so it also holds while the view is not on screen.
    return !m_thinking->isHidden();
}

void ChatView::refreshThinking()
{
    const QList<ChatMessage>& messages = m_chatManager.messages();
    // The row stands in for a reply that has begun but has nothing to show: processing is on and
    // the last message is the assistant's, with neither text nor tool uses. The first piece of
    // text or the first tool card ends it. The empty check has to come before last(), which needs
    // at least one message.
    const bool thinking = m_chatManager.isProcessing() && !messages.isEmpty()
                          && messages.last().role == ChatMessageRole::Assistant && messages.last().content.isEmpty()
                          && messages.last().toolUses.isEmpty();
    m_thinking->setVisible(thinking);
}

void ChatView::followLastMessage()
{
    // The flag is set before the jump, so growth that the layout reports afterwards is followed
    // too. It stays set until the user scrolls.
    m_followPending = true;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
}
