/*
 * Words each kind of settings failure as a sentence that names the file and what to do or what
 * went wrong. failureOf() passes that sentence on as a general Failure, which gets the text alone.
 */
#include "ClaudeSettingsError.h"

QString ClaudeSettingsError::message() const
{
    switch (kind) {
    case Kind::unreadable:
        // The two-argument arg() fills both places in one pass, so a path that itself contains
        // "%2" is not mistaken for a place to fill.
        return QStringLiteral("Brindlow could not read %1 (%2), so it did not change it. "
                              "Check the file's permissions, then try again.")
            .arg(path, detail);
    case Kind::refused:
        return QStringLiteral("Brindlow did not read %1 (%2), so it did not change it. "
                              "Replace it with an ordinary JSON file, then try again.")
            .arg(path, detail);
    case Kind::notAnObject:
        return QStringLiteral("%1 is not a valid JSON object (%2), so Brindlow did not change it. "
                              "Fix the file or move it aside, then try again.")
            .arg(path, detail);
    case Kind::tooDeep:
        return QStringLiteral("%1 nests its values too deeply to be a settings file (%2), so Brindlow did not read "
                              "or change it. Fix the file or move it aside, then restart Brindlow.")
            .arg(path, detail);
    case Kind::hooksNotAnObject:
        // This kind is made with an empty detail, so its text has one place only.
        return QStringLiteral("The \"hooks\" value in %1 is not a JSON object, so Brindlow did not change the "
                              "file. Fix the value or remove it, then try again.")
            .arg(path);
    case Kind::writeFailed:
        return QStringLiteral("Brindlow could not save %1: %2").arg(path, detail);
    }
    // Reached only by a value outside the enum.
    return {};
}

Failure failureOf(const ClaudeSettingsError& error)
{
    return Failure(error.message());
}
