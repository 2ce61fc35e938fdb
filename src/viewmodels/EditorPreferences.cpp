#include "EditorPreferences.h"

#include "Settings.h"

namespace {

const SettingKey<QString> kPreferredEditorBundleId {"preferredEditorBundleId", QString()};
const SettingKey<bool> kEditorShowLineNumbers {"editorShowLineNumbers", true};
const SettingKey<bool> kEditorWordWrap {"editorWordWrap", false};

}  // namespace

EditorPreferences::EditorPreferences(QObject* parent)
    : QObject(parent)
    , m_showLineNumbers(Settings::shared().value(kEditorShowLineNumbers))
    , m_wordWrap(Settings::shared().value(kEditorWordWrap))
{
    const SettingKey<QString>& editor = kPreferredEditorBundleId;
    if (Settings::shared().contains(QLatin1String(editor.name)))
        m_preferredEditorBundleId = Settings::shared().value(editor);
}

void EditorPreferences::setPreferredEditorBundleId(const std::optional<QString>& value)
{
    const SettingKey<QString>& editor = kPreferredEditorBundleId;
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
    Settings::shared().setValue(kEditorShowLineNumbers, value);
    if (differs)
        emit showLineNumbersChanged();
}

void EditorPreferences::setWordWrap(bool value)
{
    const bool differs = m_wordWrap != value;
    m_wordWrap = value;
    Settings::shared().setValue(kEditorWordWrap, value);
    if (differs)
        emit wordWrapChanged();
}
