#pragma once

#include "AgentMemory.h"

#include <QWidget>

class ElidedLabel;
class QLabel;
class QToolButton;

// One memory in the memory card: pin button, type (and, for a project agent, storage) badge over
// the description, the day it was last updated and a delete button. A click elsewhere on the row
// asks to open the memory.
class MemoryRow : public QWidget {
    Q_OBJECT
public:
    MemoryRow(const AgentMemory& memory, bool showsStorage, QWidget* parent = nullptr);

    // Shows `memory` in place of the one shown: the card keeps its rows, and with them its height and
    // its place in a scrolling panel, when a memory changes.
    void setMemory(const AgentMemory& memory, bool showsStorage);
    const AgentMemory& memory() const { return m_memory; }
    QToolButton* pinButton() const { return m_pin; }
    QToolButton* deleteButton() const { return m_delete; }
    QString typeBadgeText() const;
    // Empty when the row shows no storage badge.
    QString storageBadgeText() const;

signals:
    void pinClicked(const AgentMemory& memory);
    void deleteClicked(const AgentMemory& memory);
    void openRequested(const AgentMemory& memory);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    QColor readableOnRow(const QColor& colour) const;

    AgentMemory m_memory;
    QToolButton* m_pin;
    QLabel* m_typeBadge;
    QLabel* m_storageBadge;
    ElidedLabel* m_description;
    QLabel* m_date;
    QToolButton* m_delete;
};
