#pragma once

#include "AgentScope.h"
#include "L10n.h"

#include <QString>

#include <optional>

class ElidedLabel;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

// A folder's value in a form row: the path, cut at its head so that the folder's own name stays, and a
// Browse button beside it.
struct FolderRow {
    QWidget* row = nullptr;
    ElidedLabel* label = nullptr;
    QPushButton* browseButton = nullptr;

    static FolderRow create(QWidget* owner, const L10n& l10n);
    // The folder, or "Not selected", dimmed, without one.
    void show(const std::optional<QString>& folder, const L10n& l10n) const;
};

// The rows of a sheet that places a new or copied definition: the scope ("User (Global)" or
// "Project (Specific)"), the project folder with its Browse button (shown for a project only) and
// where the file will be saved. The sheet decides what the folder and the location are; these rows
// only show them.
struct ScopeLocationRows {
    QComboBox* scopePicker = nullptr;
    FolderRow project;
    QLabel* locationLabel = nullptr;

    // Adds the three rows to `form`, with `owner` as their parent.
    static ScopeLocationRows addTo(QFormLayout* form, QWidget* owner, const L10n& l10n);
    // The scope at a row of the picker.
    static AgentScope scopeAt(int index);

    // Puts the picker on `scope` without announcing it.
    void showScope(AgentScope scope) const;
    // Shows the project row for a project only, the folder (or "Not selected", dimmed) and the location.
    void showDestination(AgentScope scope, const std::optional<QString>& folder, const QString& location,
                         const L10n& l10n) const;
};
