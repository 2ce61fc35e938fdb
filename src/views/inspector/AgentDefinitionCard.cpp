/*
 * Ties a text editor to the system prompt of the agent being edited in WorkingCopies. Typing goes
 * out through textChanged to setAgentSystemPrompt, and changes made elsewhere come in through
 * editingAgentChanged to refresh. refresh keeps the two directions from feeding each other.
 */
#include "AgentDefinitionCard.h"

#include "controls/FilePathDrop.h"
#include "InspectorCard.h"
#include "language/L10nEnvironment.h"
#include "theme/FillStyle.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

AgentDefinitionCard::AgentDefinitionCard(WorkingCopies& copies, QWidget* parent)
    : QWidget(parent), m_copies(copies), m_card(new InspectorCard(this)), m_prompt(new QPlainTextEdit(m_card))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    m_card->contentLayout()->addWidget(m_prompt);
    m_prompt->setFont(UiFont::monospaced(11));
    m_prompt->setFrameShape(QFrame::NoFrame);
    m_prompt->document()->setDocumentMargin(6);
    m_prompt->setMinimumHeight(120);
    FilePathDrop::install(m_prompt);
    // Hands over the whole text at every edit, not just the part that changed.
    connect(m_prompt, &QPlainTextEdit::textChanged, this, [this] {
        m_copies.setAgentSystemPrompt(m_prompt->toPlainText());
    });
    connect(&m_copies, &WorkingCopies::editingAgentChanged, this, &AgentDefinitionCard::refresh);
    retranslate();
    refresh();
}

void AgentDefinitionCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        refresh();
}

void AgentDefinitionCard::retranslate()
{
    m_card->setTitle(L10nEnvironment::of(this).text(QStringLiteral("Agent Definition"), QStringLiteral("エージェント定義")));
}

void AgentDefinitionCard::refresh()
{
    const std::optional<Agent>& agent = m_copies.editingAgent();
    const QString text = agent ? agent->systemPrompt : QString();
    // setPlainText resets the cursor and the undo history, so it must not run when the store
    // merely returns what was just typed.
    if (m_prompt->toPlainText() != text) {
        // Without the blocker, loading another agent's prompt would be written back to the store
        // as if it had been typed.
        const QSignalBlocker blocker(m_prompt);
        m_prompt->setPlainText(text);
    }
    QPalette palette = m_prompt->palette();
    // The fill is taken from the card's palette, since the editor's own has its Base replaced
    // here.
    palette.setColor(QPalette::Base, FillStyle::color(FillStyle::Quinary, this->palette()));
    m_prompt->setPalette(palette);
}
