/*
 * Asks the user for a folder in a modal dialog, captioned in the parent's language, and returns
 * the dialog's answer. With no project in the selection, no start folder is suggested.
 */
#include "sessions/WorkingDirectoryPicker.h"

#include "language/L10nEnvironment.h"
#include "WorkspaceScope.h"

#include <QFileDialog>

QString WorkingDirectoryPicker::choose(QWidget* parent, const WorkspaceScope& scope)
{
    const L10n l10n = L10nEnvironment::of(parent);
    const std::optional<Project>& project = scope.projectSelection().project();
    return QFileDialog::getExistingDirectory(parent,
                                             l10n.text(QStringLiteral("Select working directory for this agent"),
                                                       QStringLiteral("エージェントの作業ディレクトリを選択")),
                                             project ? project->folderPath() : QString());
}
