#pragma once

#include <QWidget>

class AccentLinkButton;
class Catalogues;
class DefinitionEditing;
class WorkingCopies;
class InspectorCard;
class QLabel;
class QMenu;
class QVBoxLayout;
class SubAgentRow;
class TagListView;
class ToolPickerPopover;

// The inspector's Tools card: the editing copy's tool list as removable chips, the sub-agents named
// in it, and the popovers that add a tool or a sub-agent.
class ToolsCard : public QWidget {
    Q_OBJECT
public:
    ToolsCard(WorkingCopies& copies, Catalogues& catalogues, DefinitionEditing& editing, QWidget* parent = nullptr);

    TagListView* tagList() const { return m_tags; }
    QLabel* emptyLabel() const { return m_empty; }
    QList<SubAgentRow*> subAgentRows() const;
    ToolPickerPopover* toolPicker() const { return m_toolPicker; }
    // The sub-agent popover's entries as it would show them now.
    QMenu* buildSubAgentMenu();

    void openToolPicker();
    void openSubAgentPicker();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void refresh();
    void addTool(const QString& tool);
    void removeTool(int index);

    WorkingCopies& m_copies;
    Catalogues& m_catalogues;
    DefinitionEditing& m_editing;
    InspectorCard* m_card;
    QWidget* m_body;
    TagListView* m_tags;
    QLabel* m_empty;
    AccentLinkButton* m_addTool;
    QLabel* m_subAgentHeading;
    QVBoxLayout* m_subAgentRows;
    AccentLinkButton* m_addSubAgent;
    ToolPickerPopover* m_toolPicker;
};
