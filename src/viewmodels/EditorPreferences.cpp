#include "EditorPreferences.h"

#include "Settings.h"
#include "StoreSettingKeys.h"

EditorPreferences::EditorPreferences(QObject* parent)
    : QObject(parent)
    , m_showLineNumbers(Settings::shared().value(StoreSettingKeys::editorShowLineNumbers))
    , m_wordWrap(Settings::shared().value(StoreSettingKeys::editorWordWrap))
{
    const SettingKey<QString>& editor = StoreSettingKeys::preferredEditorBundleId;
    if (Settings::shared().contains(QLatin1String(editor.name)))
        m_preferredEditorBundleId = Settings::shared().value(editor);
}

void EditorPreferences::setPreferredEditorBundleId(const std::optional<QString>& value)
{
    const SettingKey<QString>& editor = StoreSettingKeys::preferredEditorBundleId;
    const bool differs = m_preferredEditorBundleId != value;
    m_preferredEditorBundleId = value;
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
