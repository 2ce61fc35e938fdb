/*
 * Edits and reads back hook groups in a JSON settings file. Each setter builds an optional group
 * and gives it to writeFamily(), which drops the groups that carry the family's marker text,
 * appends the new one and saves if anything changed. The getters use the same reading and marker
 * search; for notifications they also split the stored command into shell words, so
 * notificationCommand() and wordAfter() must agree on its layout. A file that
 * readSettingsDocument() turns down stops a setter with an error but looks empty to a getter. The
 * one thing calls share is the lock in writeFamily().
 */
#include "ClaudeSettingsService.h"

#include "AtomicFile.h"
#include "DesktopNotifier.h"
#include "LoginShell.h"
#include "RegularFile.h"
#include "ShellCommandLine.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

using Json = nlohmann::ordered_json;

namespace {

// The markers are searched for in the stored command, so the script path given to a setter must
// contain its marker. Otherwise the group could be neither found nor removed later.
const QString kSkillUsageMarker = QStringLiteral("log-skill-usage.sh");
const QString kCodexSyncMarker = QStringLiteral("sync-skills-to-codex.sh");
// The notification hooks run the same programs the settings' test notification does.
QString notificationMarker()
{
    // The program name doubles as the family's marker: if it changes, groups stored under the old
    // name are no longer recognised.
    return DesktopNotifier::notifyProgram;
}
// What precedes the sound name in a notification command; the sound player's arguments end in the name.
QString soundAnchor()
{
    // With no name given, the text stops where the name belongs. notificationCommand() writes the
    // quoted name right there and readNotificationHooks() starts reading at the same point. If the
    // player's arguments change, the sound in a command stored earlier reads as none.
    return (QStringList{DesktopNotifier::soundPlayerProgram} + DesktopNotifier::soundArguments(QString())).join(QLatin1Char(' '));
}
// The two script families have one fixed event each, while notifications take theirs from the
// caller. Both kinds can therefore sit under the same event, told apart by marker alone.
const QString kSkillUsageEvent = QStringLiteral("PostToolUse");
const QString kCodexSyncEvent = QStringLiteral("Stop");

// The deepest nesting of arrays and objects in the JSON text, counted without parsing it.
int nestingDepth(const QByteArray& bytes)
{
    // Brackets inside strings do not count. In {"a":[1,"]"]} the brace gives 1, the list gives 2,
    // the quoted bracket is skipped, and the result is 2.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const char c = bytes.at(index);
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string and
            // expose the brackets after it.
            if (c == '\\')
                ++index;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Surplus closing brackets can take this below zero; such text is not valid JSON and
            // the parser stops there anyway.
            --depth;
        }
    }
    return deepest;
}

// A missing or blank file is an empty object; anything else that is not a JSON object is an error,
// because writing over it would lose what the user keeps there.
Result<Json, ClaudeSettingsError> readSettingsDocument()
{
    const QString path = ClaudeSettingsService::settingsFilePath();
    const auto read = RegularFile::read(path, ClaudeSettingsService::kMaxFileBytes);
    if (!read.ok()) {
        const FileReadError& error = read.reason();
        if (error.reason == FileReadError::Reason::Missing)
            return Json::object();
        // Keeps a file that was turned down for what it is apart from one whose reading failed,
        // because the user has to do something different about each.
        return ClaudeSettingsError{error.isRefusal() ? ClaudeSettingsError::Kind::refused
                                                     : ClaudeSettingsError::Kind::unreadable,
                                   path, error.reasonText()};
    }
    const QByteArray& bytes = read.value();
    if (bytes.trimmed().isEmpty())
        return Json::object();
    // Has to come before the parse, which is what deep nesting would endanger. Exactly kMaxNesting
    // levels still pass: 128 is accepted, 129 gives "129 levels, more than 128".
    if (const int depth = nestingDepth(bytes); depth > ClaudeSettingsService::kMaxNesting) {
        return ClaudeSettingsError{ClaudeSettingsError::Kind::tooDeep, path,
                                   QStringLiteral("%1 levels, more than %2")
                                       .arg(depth)
                                       .arg(ClaudeSettingsService::kMaxNesting)};
    }
    Json object;
    try {
        object = Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const Json::parse_error& error) {
        return ClaudeSettingsError{ClaudeSettingsError::Kind::notAnObject, path,
                                   QStringLiteral("invalid JSON at byte %1").arg(error.byte)};
    }
    // A list, number or string is valid JSON too, but has no keys to look up or to add "hooks" to.
    if (!object.is_object()) {
        return ClaudeSettingsError{ClaudeSettingsError::Kind::notAnObject, path,
                                   QStringLiteral("the top level is not an object")};
    }
    return object;
}

std::optional<QString> commandText(const Json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const auto command = entry.find("command");
    // The type is checked first because get<std::string>() throws on any other type.
    if (command == entry.end() || !command->is_string())
        return std::nullopt;
    return QString::fromStdString(command->get<std::string>());
}

// The first command of the groups that contains `marker`; groups and entries of other shapes are skipped.
std::optional<QString> firstCommandWithMarker(const Json& groups, const QString& marker)
{
    if (!groups.is_array())
        return std::nullopt;
    for (const Json& group : groups) {
        if (!group.is_object())
            continue;
        const auto entries = group.find("hooks");
        if (entries == group.end() || !entries->is_array())
            continue;
        for (const Json& entry : *entries) {
            const auto command = commandText(entry);
            // A plain, case-sensitive substring test. The whole command is returned, so the caller
            // can go on to read words from it.
            if (command && command->contains(marker))
                return command;
        }
    }
    return std::nullopt;
}

bool isFamilyGroup(const Json& group, const QString& marker)
{
    // Wrapping the group in a list of one reuses the search the getters use, so what a getter
    // finds under an event is also what a write takes out.
    return firstCommandWithMarker(Json::array({group}), marker).has_value();
}

Json commandGroup(const QString& command, const std::optional<QString>& matcher = std::nullopt)
{
    // Gives {"matcher":"Skill","hooks":[{"type":"command","command":"..."}]}, with the "matcher"
    // key left out when there is none. The inner braces become an object because they hold pairs
    // that start with a string.
    Json group = Json::object();
    if (matcher)
        group["matcher"] = matcher->toStdString();
    group["hooks"] = Json::array({Json{{"type", "command"}, {"command", command.toStdString()}}});
    return group;
}

// Removes the family's groups under `event` and, when `newGroup` is given, appends it at the end.
// Groups of other owners keep their order; everything outside that list stays as read.
Result<void, ClaudeSettingsError> writeFamily(const QString& event, const QString& marker,
                                              const std::optional<Json>& newGroup)
{
    // Each family is changed from its own worker thread. Two writes that read the file at the same
    // time would each put back the other's family as it was, so they take turns.
    static QMutex writing;
    // Held until the function returns, so reading, changing and saving are one step among this
    // process's threads.
    const QMutexLocker turn(&writing);
    Result<Json, ClaudeSettingsError> document = readSettingsDocument();
    if (!document.ok())
        return document.reason();
    Json& settings = document.value();
    const QString path = ClaudeSettingsService::settingsFilePath();
    const auto current = settings.find("hooks");
    // A null "hooks" counts as absent: adding a group replaces it with an object, removing one
    // leaves it alone.
    const bool hasHooks = current != settings.end() && !current->is_null();
    if (hasHooks && !current->is_object())
        return ClaudeSettingsError{ClaudeSettingsError::Kind::hooksNotAnObject, path, {}};

    // A copy, since `settings` is changed further down and the outcome has to be compared with
    // what was read.
    const Json before = hasHooks ? *current : Json::object();
    Json hooks = before;
    const std::string key = event.toStdString();
    const auto existing = hooks.find(key);
    const bool isList = existing != hooks.end() && existing->is_array();

    // The remaining groups are collected in a list of their own, so nothing is erased from the
    // list being walked.
    Json kept = Json::array();
    if (isList) {
        for (const Json& group : *existing) {
            if (!isFamilyGroup(group, marker))
                kept.push_back(group);
        }
    }
    // The family's old groups are already left out here, so switching on twice leaves one group,
    // not two.
    if (newGroup) {
        kept.push_back(*newGroup);
        hooks[key] = kept;
    } else if (isList) {
        // An event whose last group goes loses its key as well, rather than keeping an empty list.
        if (kept.empty())
            hooks.erase(key);
        else
            hooks[key] = kept;
    }

    // Nothing to change: the user's file is not even rewritten.
    if (hooks == before)
        return {};
    settings["hooks"] = hooks;
    // Writes the whole document with two-space indentation and leaves non-ASCII text unescaped.
    // The `replace` handler puts a substitute character for invalid UTF-8, where the default would
    // throw.
    const std::string text = settings.dump(2, ' ', false, Json::error_handler_t::replace);
    if (const Result<void> written = AtomicFile::write(path, QByteArray::fromStdString(text)); !written.ok())
        return ClaudeSettingsError{ClaudeSettingsError::Kind::writeFailed, path, written.error()};
    return {};
}

std::optional<QString> findCommand(const Json& hooks, const QString& event, const QString& marker)
{
    const auto groups = hooks.find(event.toStdString());
    if (groups == hooks.end())
        return std::nullopt;
    return firstCommandWithMarker(*groups, marker);
}

bool isWordBreak(QChar c)
{
    // These characters end a word only outside quotes. The ";" after the message in a notification
    // command is what keeps the sound part out of it.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char(';')
        || c == QLatin1Char('&') || c == QLatin1Char('|') || c == QLatin1Char('<') || c == QLatin1Char('>')
        || c == QLatin1Char('(') || c == QLatin1Char(')');
}

// Reads one POSIX shell word at `position` (after blanks) the way the shell would, so a message or
// sound name comes back exactly as it was quoted into the command. None when no complete word is there.
std::optional<QString> readShellWord(const QString& text, int& position)
{
    // `position` is moved past the word, so repeated calls return successive words. Adjacent
    // quoted and bare pieces join into one: 'it'\''s' is read as it, then an escaped quote, then
    // s, giving it's.
    const int length = text.size();
    while (position < length && (text[position] == QLatin1Char(' ') || text[position] == QLatin1Char('\t')))
        ++position;
    QString word;
    bool found = false;
    while (position < length && !isWordBreak(text[position])) {
        // Set even for an empty pair of quotes, so '' comes back as an empty word while a missing
        // word comes back as none.
        found = true;
        const QChar c = text[position];
        if (c == QLatin1Char('\'')) {
            // Nothing is special inside single quotes, not even a backslash, so the next quote
            // always closes them.
            const int end = text.indexOf(QLatin1Char('\''), position + 1);
            if (end < 0)
                return std::nullopt;
            word += text.mid(position + 1, end - position - 1);
            position = end + 1;
        } else if (c == QLatin1Char('"')) {
            ++position;
            bool closed = false;
            while (position < length) {
                const QChar inner = text[position];
                if (inner == QLatin1Char('"')) {
                    closed = true;
                    ++position;
                    break;
                }
                // Within double quotes a backslash goes away only before certain characters:
                // "a\"b" gives a"b, but "a\b" keeps its backslash.
                if (inner == QLatin1Char('\\') && position + 1 < length
                    && QStringLiteral("\\\"$`\n").contains(text[position + 1])) {
                    word += text[position + 1];
                    position += 2;
                    continue;
                }
                word += inner;
                ++position;
            }
            if (!closed)
                return std::nullopt;
        } else if (c == QLatin1Char('\\') && position + 1 < length) {
            word += text[position + 1];
            position += 2;
        } else {
            word += c;
            ++position;
        }
    }
    if (!found)
        return std::nullopt;
    return word;
}

// The `index`-th shell word after the first occurrence of `anchor` in `command`.
std::optional<QString> wordAfter(const QString& command, const QString& anchor, int index)
{
    const int start = command.indexOf(anchor);
    if (start < 0)
        return std::nullopt;
    // Reading starts directly behind the anchor. `index` counts from 0, so index 1 reads two words
    // and returns the second; if the command ends or a ";" comes first, there is none.
    int position = start + anchor.size();
    std::optional<QString> word;
    for (int i = 0; i <= index; ++i) {
        word = readShellWord(command, position);
        if (!word)
            return std::nullopt;
    }
    return word;
}

}  // namespace

ClaudeSettingsService& ClaudeSettingsService::shared()
{
    // Created on first use, which C++ makes safe even when several threads arrive at once.
    static ClaudeSettingsService instance;
    return instance;
}

QString ClaudeSettingsService::settingsFilePath()
{
    return QDir::homePath() + QStringLiteral("/.claude/settings.json");
}

nlohmann::ordered_json ClaudeSettingsService::loadSettings() const
{
    Result<Json, ClaudeSettingsError> document = readSettingsDocument();
    // The error is dropped here. A caller that must tell a bad file from an empty one uses
    // checkFile() or the fileError of a notification reading.
    return document.ok() ? std::move(document).value() : Json::object();
}

Result<void, ClaudeSettingsError> ClaudeSettingsService::checkFile() const
{
    // Applies the same tests a write starts with, except the type of "hooks", which writeFamily()
    // checks itself.
    if (const Result<Json, ClaudeSettingsError> document = readSettingsDocument(); !document.ok())
        return document.reason();
    return {};
}

nlohmann::ordered_json ClaudeSettingsService::getHooks() const
{
    const Json settings = loadSettings();
    const auto hooks = settings.find("hooks");
    if (hooks == settings.end() || !hooks->is_object())
        return Json::object();
    return *hooks;
}

bool ClaudeSettingsService::hasSkillUsageHook() const
{
    return skillUsageHookCommand().has_value();
}

std::optional<QString> ClaudeSettingsService::skillUsageHookCommand() const
{
    return findCommand(getHooks(), kSkillUsageEvent, kSkillUsageMarker);
}

Result<void, ClaudeSettingsError> ClaudeSettingsService::setSkillUsageHook(bool enabled,
                                                                           const QString& scriptPath) const
{
    // Left empty when switching off, which makes writeFamily() remove only; `scriptPath` is then
    // not used.
    std::optional<Json> group;
    if (enabled)
        group = commandGroup(scriptCommand(scriptPath), QStringLiteral("Skill"));
    return writeFamily(kSkillUsageEvent, kSkillUsageMarker, group);
}

bool ClaudeSettingsService::hasCodexSyncHook() const
{
    return findCommand(getHooks(), kCodexSyncEvent, kCodexSyncMarker).has_value();
}

Result<void, ClaudeSettingsError> ClaudeSettingsService::setCodexSyncHook(bool enabled,
                                                                          const QString& scriptPath) const
{
    std::optional<Json> group;
    if (enabled)
        group = commandGroup(scriptCommand(scriptPath));
    return writeFamily(kCodexSyncEvent, kCodexSyncMarker, group);
}

bool ClaudeSettingsService::hasNotificationHook(const QString& event) const
{
    return readNotificationHooks({event}).value(event).stored;
}

Result<void, ClaudeSettingsError> ClaudeSettingsService::setNotificationHook(
    const QString& event, bool enabled, const QString& message, const std::optional<QString>& sound) const
{
    // `message` and `sound` matter only when switching on; switching off finds the group by its
    // marker, whatever its text.
    std::optional<Json> group;
    if (enabled)
        group = commandGroup(notificationCommand(message, sound));
    return writeFamily(event, notificationMarker(), group);
}

std::optional<QString> ClaudeSettingsService::getNotificationMessage(const QString& event) const
{
    // None means either no hook for the event or a stored command without a complete second word,
    // as after an edit by hand.
    return readNotificationHooks({event}).value(event).message;
}

std::optional<QString> ClaudeSettingsService::getNotificationSound(const QString& event) const
{
    return readNotificationHooks({event}).value(event).sound;
}

QHash<QString, NotificationHookReading>
ClaudeSettingsService::readNotificationHooks(const QStringList& events) const
{
    const Result<Json, ClaudeSettingsError> document = readSettingsDocument();
    const Json settings = document.ok() ? document.value() : Json::object();
    const auto hooks = settings.find("hooks");
    const bool hasHooks = hooks != settings.end() && hooks->is_object();
    QHash<QString, NotificationHookReading> readings;
    for (const QString& event : events) {
        // Creates the entry before anything can skip the rest, so each event asked for has a
        // reading, even one without a hook.
        NotificationHookReading& reading = readings[event];
        // The error is repeated in each reading, so one looked at alone still shows whether "not
        // stored" really means the file could not be used.
        if (!document.ok())
            reading.fileError = document.reason();
        const std::optional<QString> command =
            hasHooks ? findCommand(*hooks, event, notificationMarker()) : std::nullopt;
        if (!command)
            continue;
        reading.stored = true;
        // The first word after the program is the title, the second the message.
        reading.message = wordAfter(*command, notificationMarker(), 1);
        // None when the command was written without a sound, as the anchor is then absent.
        reading.sound = wordAfter(*command, soundAnchor(), 0);
    }
    return readings;
}

QString ClaudeSettingsService::scriptCommand(const QString& scriptPath)
{
    // Quoted so that a path with spaces still reaches the shell as one word.
    return ShellCommandLine::quoteWord(scriptPath);
}

QString ClaudeSettingsService::notificationCommand(const QString& message, const std::optional<QString>& sound)
{
    // Title first, message second: readNotificationHooks() relies on this order when it takes word
    // 1 as the message.
    QString command = notificationMarker() + QLatin1Char(' ') + LoginShell::quote(DesktopNotifier::notificationTitle)
        + QLatin1Char(' ') + LoginShell::quote(message);
    // An empty sound adds nothing, so it reads back as none. The "if" form also ends with status 0
    // when the player is missing, so the hook does not count as failed for that.
    if (sound && !sound->isEmpty()) {
        // The sound player is optional on a desktop; without it the notification still shows.
        command += QStringLiteral("; if command -v %1 >/dev/null 2>&1; then %2%3; fi")
                       .arg(DesktopNotifier::soundPlayerProgram, soundAnchor(), LoginShell::quote(*sound));
    }
    return command;
}
