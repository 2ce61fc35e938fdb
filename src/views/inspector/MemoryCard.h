#pragma once

#include "AgentMemory.h"

#include <QList>
#include <QWidget>

#include <optional>

class Catalogues;
class MemoryState;
class PanesState;
class WorkingCopies;
class InspectorCard;
class MemoryListModel;
class MemoryRow;
class MemorySettingsSection;
class QCheckBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The inspector's Memory card: the selected agent's memories (pinned first, then newest; only the
// first few until expanded), each to pin, open in the edit sheet or delete, the agent's memory switch
// and, behind the gear, its memory settings. The memories are always those of the stored agent; the
// switch and the settings edit the store's editing copy.
class MemoryCard : public QWidget {
    Q_OBJECT
public:
    MemoryCard(MemoryState& memory, WorkingCopies& copies, Catalogues& catalogues, PanesState& panes,
               int initialDisplayLimit = 5, QWidget* parent = nullptr);

    QList<MemoryRow*> rows() const;
    QLabel* countLabel() const { return m_count; }
    QToolButton* gearButton() const { return m_gear; }
    QCheckBox* memorySwitch() const { return m_switch; }
    QLabel* messageLabel() const { return m_message; }
    QToolButton* listButton() const { return m_listButton; }
    MemorySettingsSection* settingsSection() const { return m_settings; }

    // Reads the stored agent's memories again; the rows follow once they have been read.
    void reload();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followStore();
    void render();
    void renderRows(bool memoryOn, bool isProjectAgent);
    void openMemory(const AgentMemory& memory);
    void togglePin(const AgentMemory& memory);
    void deleteMemory(const AgentMemory& memory);
    void applyColours();

    MemoryState& m_memory;
    WorkingCopies& m_copies;
    Catalogues& m_catalogues;
    PanesState& m_panes;
    const int m_initialDisplayLimit;
    InspectorCard* m_card;
    QLabel* m_count;
    QToolButton* m_gear;
    QCheckBox* m_switch;
    QVBoxLayout* m_rows;
    QLabel* m_message;
    QToolButton* m_listButton;
    MemorySettingsSection* m_settings;
    // The memories of the agent shown, as last loaded.
    MemoryListModel* m_list;
    bool m_isExpanded = false;
};
