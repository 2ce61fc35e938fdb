/*
 * Shows a centred column of symbol, agent name, description and start button over the terminal's
 * background colour. setAgent() stores the agent and fills the labels; a click on the button hands
 * that stored agent out through startRequested. The description has a fixed width and height, so
 * both are worked out again when the text, the widget's size, the font or the style changes. Its
 * colour is written into a style sheet and renewed when the palette changes.
 */
#include "AgentStartPlaceholder.h"

#include "theme/SymbolIcon.h"
#include "TerminalThemeColor.h"
#include "theme/AppColors.h"
#include "theme/ThemedBackground.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

AgentStartPlaceholder::AgentStartPlaceholder(QWidget* parent) : QWidget(parent)
{
    ThemedBackground::install(this, [](const QPalette&) { return TerminalThemeColor::background(); });
    setCursor(Qt::ArrowCursor);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addStretch(1);

    auto* symbol = new QLabel(this);
    symbol->setPixmap(SymbolIcon::get(QStringLiteral("terminal")).pixmap(48, 48));
    m_name = new QLabel(this);
    QFont nameFont = m_name->font();
    nameFont.setPointSize(17);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_description = new QLabel(this);
    // Markup in a description is shown as typed instead of being rendered as rich text.
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignHCenter);
    // No Japanese form exists for this label.
    m_startButton = new QPushButton(SymbolIcon::get(QStringLiteral("terminal")), QStringLiteral("Start Agent"), this);
    QFont buttonFont = m_startButton->font();
    buttonFont.setBold(true);
    m_startButton->setFont(buttonFont);
    m_startButton->setDefault(true);
    m_startButton->setMinimumHeight(32);
    // A copy goes out: starting the agent removes this placeholder before the receivers are done.
    connect(m_startButton, &QPushButton::clicked, this, [this] {
        const Agent agent = m_agent;
        emit startRequested(agent);
    });

    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(m_name, 0, Qt::AlignHCenter);
    column->addWidget(m_description, 0, Qt::AlignHCenter);
    column->addWidget(m_startButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    applyColours();
}

void AgentStartPlaceholder::applyColours()
{
    // The style sheet holds the colour as fixed text, so it cannot follow a new palette by itself.
    // HexArgb keeps the alpha, which the default name would drop.
    m_description->setStyleSheet(
        QStringLiteral("color: %1").arg(AppColors::color(AppColors::AppMuted, this).name(QColor::HexArgb)));
}

void AgentStartPlaceholder::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitDescription();
}

void AgentStartPlaceholder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitDescription();
}

void AgentStartPlaceholder::fitDescription()
{
    // A centred layout gives a wrapping label the size it asks for, not the height its width needs:
    // the width is settled here (its lines, at most 300 px, at most the pane) and the height follows.
    constexpr int kWidest = 300;
    // Leaves 32 px of the pane free, but never goes below 40 px: a pane 200 px wide gives 168, one
    // 50 px wide gives 40.
    const int available = std::max(40, width() - 32);
    // The longest line after wrapping at 300 px, with 2 px to spare; a short text thus gets a
    // narrow label that still looks centred.
    const int needed = m_description->fontMetrics()
                           .boundingRect(QRect(0, 0, kWidest, 100000), Qt::TextWordWrap, m_description->text())
                           .width()
        + 2;
    const int shown = std::min({kWidest, available, needed});
    m_description->setFixedWidth(shown);
    m_description->setFixedHeight(m_description->heightForWidth(shown));
}

void AgentStartPlaceholder::setAgent(const Agent& agent)
{
    m_agent = agent;
    m_name->setText(agent.name);
    m_description->setText(agent.description);
    // Hidden when empty, so the label takes no room between the name and the button.
    m_description->setVisible(!agent.description.isEmpty());
    fitDescription();
}
