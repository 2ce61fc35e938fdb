#pragma once

#include "AgentScope.h"
#include "creation/DuplicateTarget.h"
#include "creation/ScopeDestination.h"

#include <QDialog>

#include <optional>

class Catalogues;
class ElidedLabel;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class WorkspaceScope;

// Copies one agent or skill into the user's catalogue or into a project folder's. It asks only where
// to; the copy itself (its free name, the file, the reload, the selection, a failure's message) is
// the store catalogue's duplicate operation. Duplicating closes the sheet whatever the outcome.
class DuplicateSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 400;

    DuplicateSheet(WorkspaceScope& workspace, Catalogues& catalogues, DuplicateTarget target, QWidget* parent = nullptr);

    const DuplicateTarget& target() const { return m_target; }
    AgentScope scope() const;
    // Switching to the user's catalogue forgets a picked folder.
    void setScope(AgentScope scope);
    // Takes a folder as "Browse" does.
    void setPickedFolder(const QString& folder);
    // Copies the target to the chosen catalogue and closes the sheet.
    void duplicate();

    // The widgets, for tests.
    QComboBox* scopePicker() const { return m_destination->rows().scopePicker; }
    QWidget* projectRow() const { return m_destination->rows().project.row; }
    ElidedLabel* projectLabel() const { return m_destination->rows().project.label; }
    QLabel* locationLabel() const { return m_destination->rows().locationLabel; }
    QPushButton* duplicateButton() const { return m_duplicateButton; }

private:
    void showDestination();

    Catalogues& m_catalogues;
    const DuplicateTarget m_target;
    ScopeDestination* m_destination;
    QPushButton* m_duplicateButton;
};
