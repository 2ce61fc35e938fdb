#pragma once

#include "ChatToolUse.h"
#include "ToolCardFrame.h"

class DividerLine;
class QLabel;
class QScrollArea;
class ToolCardHeader;

// The card of one tool use in a reply: a header that opens it, and when open the tool's input as
// indented JSON, scrolling sideways only and cut off below 120 points.
class ToolUseCardView : public ToolCardFrame {
    Q_OBJECT

public:
    explicit ToolUseCardView(const ChatToolUse& toolUse, QWidget* parent = nullptr);

    void setToolUse(const ChatToolUse& toolUse);
    void setExpanded(bool expanded);
    bool isExpanded() const;

    ToolCardHeader* header() const { return m_header; }
    // The input as the open card shows it; empty while closed or without input.
    QString detailText() const;

    // JSON input indented, one member a line, keys sorted; anything else (a cut-off input, a bare
    // value) unchanged.
    static QString formatJson(const QString& input);

private:
    void refresh();

    ChatToolUse m_toolUse;
    ToolCardHeader* m_header;
    DividerLine* m_divider;
    QScrollArea* m_detail;
    QLabel* m_detailText;
};
