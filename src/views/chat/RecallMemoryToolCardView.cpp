/*
 * Turns one memory-recall tool use into a card: the tool use's JSON input is parsed for its query
 * and scope, which fill both the header row and the detail rows below it. The constructor,
 * setToolUse() and setExpanded() each end in refresh(), which derives the shown texts anew from
 * the stored tool use. The open state lives in the header alone, so a click travels from the
 * header's signal to setExpanded(), back into the header, and from there to the visibility of the
 * detail.
 */
#include "RecallMemoryToolCardView.h"

#include "controls/DividerLine.h"
#include "controls/ElidedLabel.h"
#include "ToolCardHeader.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/SystemColors.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Unparsable input, JSON that is no object, a missing key and a value that is no string all give
// nullopt, so callers need a single fallback. For example, {"scope": 3} has no "scope" string. A
// string that is present but empty is returned as it is.
std::optional<QString> stringMember(const QString& input, const char* key)
{
    const QJsonDocument document = QJsonDocument::fromJson(input.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QColor purpleAt(qreal opacity)
{
    QColor colour = SystemColors::color(SystemColors::Purple);
    colour.setAlphaF(opacity);
    return colour;
}

QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(UiFont::system(10, QFont::Medium));
    LiveLook::textColor(label, AppColors::AppSecondary);
    return label;
}

}  // namespace

RecallMemoryToolCardView::RecallMemoryToolCardView(const ChatToolUse& toolUse, QWidget* parent)
    : ToolCardFrame(purpleAt(0.3), parent),
      m_toolUse(toolUse),
      m_header(new ToolCardHeader(QStringLiteral("brain.head.profile"), purpleAt(1.0), this)),
      m_divider(new DividerLine(Qt::Horizontal, this)),
      m_detail(new QWidget(this)),
      m_query(new ElidedLabel(m_detail)),
      m_scope(new QLabel(m_detail))
{
    m_header->setTitle(QStringLiteral("recall_memory"));
    m_query->setFont(UiFont::monospaced(10));
    m_query->setMaximumLines(2);
    // The ignored width keeps a long query from widening the card; the label takes what the row's
    // stretch leaves it.
    m_query->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_scope->setTextFormat(Qt::PlainText);
    m_scope->setFont(UiFont::system(10));

    auto* rows = new QVBoxLayout(m_detail);
    rows->setContentsMargins(10, 8, 10, 8);
    rows->setSpacing(4);
    auto* queryRow = new QHBoxLayout;
    queryRow->setSpacing(4);
    queryRow->addWidget(rowLabel(QStringLiteral("Query:"), m_detail));
    queryRow->addWidget(m_query, 1);
    auto* scopeRow = new QHBoxLayout;
    scopeRow->setSpacing(4);
    scopeRow->addWidget(rowLabel(QStringLiteral("Scope:"), m_detail));
    scopeRow->addWidget(m_scope, 1);
    rows->addLayout(queryRow);
    rows->addLayout(scopeRow);

    column()->addWidget(m_header);
    column()->addWidget(m_divider);
    column()->addWidget(m_detail);
    connect(m_header, &ToolCardHeader::clicked, this, [this] { setExpanded(!isExpanded()); });
    // The header starts out closed, so it is opened before refresh() reads the state; otherwise
    // the detail would begin hidden.
    m_header->setExpanded(true);
    refresh();
}

QString RecallMemoryToolCardView::query(const ChatToolUse& toolUse)
{
    return stringMember(toolUse.input, "query").value_or(toolUse.inputSummary());
}

QString RecallMemoryToolCardView::scope(const ChatToolUse& toolUse)
{
    // An input of {"query": "x"} therefore has the scope "self".
    return stringMember(toolUse.input, "scope").value_or(QStringLiteral("self"));
}

void RecallMemoryToolCardView::setToolUse(const ChatToolUse& toolUse)
{
    if (toolUse == m_toolUse)
        return;
    m_toolUse = toolUse;
    refresh();
}

void RecallMemoryToolCardView::setExpanded(bool expanded)
{
    m_header->setExpanded(expanded);
    refresh();
}

bool RecallMemoryToolCardView::isExpanded() const
{
    return m_header->isExpanded();
}

QString RecallMemoryToolCardView::detailQuery() const
{
    // isHidden() reads the flag that refresh() set on the detail itself, so the answer is right
    // even while the card's window is not on screen, where isVisible() would be false.
    return m_detail->isHidden() ? QString() : m_query->text();
}

QString RecallMemoryToolCardView::detailScope() const
{
    return m_detail->isHidden() ? QString() : m_scope->text();
}

void RecallMemoryToolCardView::refresh()
{
    const QString shownScope = scope(m_toolUse);
    const QString shownQuery = query(m_toolUse);
    // Only the scope "all" earns a badge; the empty string makes the header hide it. Other scopes
    // are readable in the detail row alone.
    m_header->setBadge(shownScope == QLatin1String("all") ? QStringLiteral("all") : QString());
    m_header->setSummary(shownQuery, Qt::ElideRight);
    m_header->setComplete(m_toolUse.isComplete);
    m_query->setText(shownQuery);
    m_scope->setText(shownScope);
    // Read from the header, so setExpanded() has to update the header before it calls here.
    m_divider->setVisible(isExpanded());
    m_detail->setVisible(isExpanded());
}
