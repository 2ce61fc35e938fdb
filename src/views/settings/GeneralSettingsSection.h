#pragma once

#include "SettingsSection.h"

#include <functional>
#include <optional>

class WorkspaceScope;
class QComboBox;
class SegmentedControl;

// The General tab: the interface language, the appearance, the workspace scope the application opens
// with, then the order of the sidebar's tabs and the path of the `claude` executable.
class GeneralSettingsSection : public SettingsSection {
    Q_OBJECT
public:
    // Asks for a folder; none when the user cancels.
    using FolderChooser = std::function<std::optional<QString>(QWidget* parent, const QString& message)>;

    // The value of the start-up picker's entry that asks for a folder; never stored.
    static const QString browseEntryValue;

    GeneralSettingsSection(WorkspaceScope& scope, const L10n& l10n, QWidget* parent = nullptr);

    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    QComboBox* languagePicker() const { return m_languagePicker; }
    SegmentedControl* appearancePicker() const { return m_appearancePicker; }
    QComboBox* startupPicker() const { return m_startupPicker; }

    // Asks for a folder and, unless cancelled, stores it as the start-up scope.
    void browseForProject();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showLanguage();
    void showAppearance();
    void fillStartupPicker();
    void startupEntryChosen(int index);

    WorkspaceScope& m_scope;
    FolderChooser m_chooseFolder;
    QComboBox* m_languagePicker;
    SegmentedControl* m_appearancePicker;
    QComboBox* m_startupPicker;
};
