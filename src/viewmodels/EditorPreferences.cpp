/*
 * Holds the editing preferences in memory beside the stored settings and opens files in external
 * programs. The constructor fills the members from the settings; each setter then updates its
 * member, writes the setting and signals last, so a slot that reads the preference back finds the
 * new value. Opening tries the preferred editor first and falls back to the desktop's default
 * application.
 */
#include "EditorPreferences.h"

#include "ExternalEditorService.h"
#include "Settings.h"
#include "StoreSettingKeys.h"

#include <QDesktopServices>
#include <QUrl>

EditorPreferences::EditorPreferences(QObject* parent)
    : QObject(parent)
    , m_showLineNumbers(Settings::shared().value(StoreSettingKeys::editorShowLineNumbers))
    , m_wordWrap(Settings::shared().value(StoreSettingKeys::editorWordWrap))
    , m_applicationLists(1, nullptr, BackgroundWorker::Leftover::LeaveIt)
{
    // An absent key leaves the member at nullopt, so that no choice made stays distinct from a
    // stored id.
    const SettingKey<QString>& editor = StoreSettingKeys::preferredEditorBundleId;
    if (Settings::shared().contains(QLatin1String(editor.name)))
        m_preferredEditorBundleId = Settings::shared().value(editor);
}

void EditorPreferences::setPreferredEditorBundleId(const std::optional<QString>& value)
{
    const SettingKey<QString>& editor = StoreSettingKeys::preferredEditorBundleId;
    const bool differs = m_preferredEditorBundleId != value;
    m_preferredEditorBundleId = value;
    // No preference is stored as no key at all, which the constructor's contains() check turns
    // back into nullopt.
    if (value)
        Settings::shared().setValue(editor, *value);
    else
        Settings::shared().remove(QLatin1String(editor.name));
    if (differs)
        emit preferredEditorBundleIdChanged();
}

void EditorPreferences::setShowLineNumbers(bool value)
{
    const bool differs = m_showLineNumbers != value;
    m_showLineNumbers = value;
    Settings::shared().setValue(StoreSettingKeys::editorShowLineNumbers, value);
    if (differs)
        emit showLineNumbersChanged();
}

void EditorPreferences::setWordWrap(bool value)
{
    const bool differs = m_wordWrap != value;
    m_wordWrap = value;
    Settings::shared().setValue(StoreSettingKeys::editorWordWrap, value);
    if (differs)
        emit wordWrapChanged();
}

QString EditorPreferences::preferredEditorName() const
{
    return ExternalEditorService::displayName(m_preferredEditorBundleId);
}

namespace {

QList<EditorPreferences::EditorOption> optionsOf(const QList<ExternalEditorService::Editor>& editors)
{
    QList<EditorPreferences::EditorOption> options;
    for (const auto& editor : editors)
        options.append({editor.id, editor.name});
    return options;
}

}  // namespace

QList<EditorPreferences::EditorOption> EditorPreferences::availableEditors() const
{
    return optionsOf(ExternalEditorService::availableEditors());
}

void EditorPreferences::listInstalledApplications(QObject* context,
                                                  std::function<void(const QList<EditorOption>&)> done)
{
    // The slow listing runs in the job; the finished list is copied into the returned closure,
    // which hands it to `done`.
    m_applicationLists.runFor(context, [done = std::move(done)]() -> BackgroundWorker::Finish {
        QList<EditorOption> options = optionsOf(ExternalEditorService::installedApplications());
        return [done, options] { done(options); };
    });
}

bool EditorPreferences::openInExternalEditor(const QString& filePath) const
{
    // The id is read only when one is set; a launch that fails goes on to the default application,
    // just like a missing preference.
    if (m_preferredEditorBundleId && ExternalEditorService::launch(*m_preferredEditorBundleId, filePath).ok())
        return true;
    return openInDefaultApp(filePath);
}

bool EditorPreferences::openInDefaultApp(const QString& filePath) const
{
    // Asked before the desktop gets the file, as opening a runnable file could start it instead of
    // showing it.
    if (ExternalEditorService::mayRun(filePath))
        return false;
    QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
    return true;
}
