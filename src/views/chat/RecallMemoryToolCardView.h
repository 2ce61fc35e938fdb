#pragma once

#include "ChatToolUse.h"
#include "ToolCardFrame.h"

class DividerLine;
class ElidedLabel;
class QLabel;
class ToolCardHeader;

// The card of a use of the memory-recall tool: what the agent searched for and in which scope (not
// what was found). Open from the start; its texts are English whatever the interface language.
class RecallMemoryToolCardView : public ToolCardFrame {
    Q_OBJECT

public:
    explicit RecallMemoryToolCardView(const ChatToolUse& toolUse, QWidget* parent = nullptr);

    void setToolUse(const ChatToolUse& toolUse);
    void setExpanded(bool expanded);
    bool isExpanded() const;

    ToolCardHeader* header() const { return m_header; }
    // The detail's query and scope texts; empty while closed.
    QString detailQuery() const;
    QString detailScope() const;

    // The input's "query" string, else the tool use's summary.
    static QString query(const ChatToolUse& toolUse);
    // The input's "scope" string, else "self".
    static QString scope(const ChatToolUse& toolUse);

private:
    void refresh();

    ChatToolUse m_toolUse;
    ToolCardHeader* m_header;
    DividerLine* m_divider;
    QWidget* m_detail;
    ElidedLabel* m_query;
    QLabel* m_scope;
};
