#pragma once

#include <QString>

// The places Brindlow keeps its own files. Nothing else builds these paths.
namespace AppPaths {

// `$XDG_DATA_HOME/Brindlow` (default `~/.local/share/Brindlow`), created on first use.
QString appSupportDirectory();

// The INI file behind the settings facade: `$XDG_CONFIG_HOME/Brindlow/Brindlow.conf`.
QString settingsFile();

// A folder for temporary files that hold prompts or name commands to run: this user's only (mode 0700),
// `$XDG_RUNTIME_DIR/Brindlow` when the runtime folder exists, else `brindlow-<uid>` in the temporary
// folder, created on first use; with `subfolder`, that folder inside it, just as private. Empty when no
// such folder can be had safely (for example when the name is taken by a link or another user's folder).
QString privateTemporaryDirectory(const QString& subfolder = QString());
// Makes `path` a folder that only this user can enter (0700, owned by the user, not a link); false for
// anything that is not plainly ours.
bool ensurePrivateFolder(const QString& path);

// The folder of the resources installed beside the program: `BRINDLOW_RESOURCES_DIR` when set, else
// `share/brindlow` next to the folder of the executable.
QString resourcesDirectory();

// The application id chosen at build time; a Debug build ends in ".dev".
QString applicationId();

}  // namespace AppPaths
