#pragma once

#include <QString>

// The places Brindlow keeps its own files. Nothing else builds these paths.
namespace AppPaths {

// `$XDG_DATA_HOME/Brindlow` (default `~/.local/share/Brindlow`), created on first use.
QString appSupportDirectory();

// The INI file behind the settings facade: `$XDG_CONFIG_HOME/Brindlow/Brindlow.conf`.
QString settingsFile();

// The application id chosen at build time; a Debug build ends in ".dev".
QString applicationId();

}  // namespace AppPaths
