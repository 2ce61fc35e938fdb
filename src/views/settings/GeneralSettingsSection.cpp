/*
 * Builds the General tab, whose pickers write a choice straight to the settings and are then set
 * from them by observers, so a change made elsewhere shows as well. The language and theme pickers
 * have fixed entries. The startup picker is rebuilt whenever its setting, the project list or the
 * palette changes, and its last entry asks for a folder instead of holding a value to store. The
 * sidebar tabs and the Claude CLI path are separate widgets added below.
 */
#include "GeneralSettingsSection.h"

#include "AppearanceMode.h"
#include "ClaudeCLISection.h"
#include "controls/SegmentedControl.h"
#include "SettingsGroup.h"
#include "SettingsRow.h"
#include "SharedSettingKeys.h"
#include "SidebarTabsSection.h"
#include "StartupProjectChoice.h"
#include "StoreSettingKeys.h"
#include "theme/SymbolIcon.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>

// Marks the "Open Project..." entry. startupEntryChosen() catches it before anything is stored, so
// it does not reach the setting.
const QString GeneralSettingsSection::browseEntryValue = QStringLiteral("__browse__");

namespace {

// The default for m_chooseFolder. It opens in the home folder and turns the empty string of a
// cancelled dialog into no value.
std::optional<QString> chooseFolderWithDialog(QWidget* parent, const QString& message)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, message, QDir::homePath());
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

// A picker's entries carry the value they store; the one holding `value` is shown, none when none does.
void showValue(QComboBox* picker, const QString& value)
{
    picker->setCurrentIndex(picker->findData(value));
}

}  // namespace

GeneralSettingsSection::GeneralSettingsSection(WorkspaceScope& scope, const L10n& l10n, QWidget* parent)
    : SettingsSection(l10n, parent), m_scope(scope), m_chooseFolder(&chooseFolderWithDialog)
{
    addHeading(l10n.text(QStringLiteral("General"), QStringLiteral("一般")));

    m_languagePicker = new QComboBox;
    m_languagePicker->setFixedWidth(200);
    // Each language is offered by its own name, whatever the interface language.
    m_languagePicker->addItem(QStringLiteral("日本語"), toRaw(AppLanguage::Ja));
    m_languagePicker->addItem(QStringLiteral("English"), toRaw(AppLanguage::En));
    // activated fires when the user picks an entry, not when code sets the index, so
    // showLanguage() does not write the setting back.
    connect(m_languagePicker, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        Settings::shared().setValue(SharedSettingKeys::appLanguage, m_languagePicker->itemData(index).toString());
    });
    addGroup(l10n.text(QStringLiteral("Language"), QStringLiteral("言語")))
        ->addWidget(new SettingsRow(l10n.text(QStringLiteral("Language"), QStringLiteral("言語")), m_languagePicker));

    m_appearancePicker = new SegmentedControl(280);
    QList<SegmentedControl::Option> modes;
    // Each option pairs the name shown in the interface language with the raw value that is
    // stored, so the setting does not depend on the language.
    for (const AppearanceMode mode : allCases<AppearanceMode>())
        modes.append({displayName(mode, l10n.lang), toRaw(mode)});
    m_appearancePicker->setOptions(modes);
    connect(m_appearancePicker, &SegmentedControl::activated, this,
            [](const QString& value) { Settings::shared().setValue(SharedSettingKeys::appearanceMode, value); });
    addGroup(l10n.text(QStringLiteral("Appearance"), QStringLiteral("外観")))
        ->addWidget(new SettingsRow(l10n.text(QStringLiteral("Theme"), QStringLiteral("テーマ")), m_appearancePicker));

    m_startupPicker = new QComboBox;
    m_startupPicker->setFixedWidth(200);
    connect(m_startupPicker, QOverload<int>::of(&QComboBox::activated), this,
            &GeneralSettingsSection::startupEntryChosen);
    SettingsGroup* startup = addGroup(l10n.text(QStringLiteral("Startup"), QStringLiteral("起動時")));
    startup->addWidget(
        new SettingsRow(l10n.text(QStringLiteral("Initial Project"), QStringLiteral("初期プロジェクト")), m_startupPicker));
    startup->addHelpText(l10n.text(QStringLiteral("The project shown when the app launches."),
                                   QStringLiteral("アプリ起動時に表示するプロジェクトです。")));

    addWidget(new SidebarTabsSection(l10n));
    addWidget(new ClaudeCLISection(l10n));

    // The observers are tied to this widget and read the setting again when called, so they need
    // no value passed to them.
    Settings& settings = Settings::shared();
    settings.observe(QLatin1String(SharedSettingKeys::appLanguage.name), this, [this] { showLanguage(); });
    settings.observe(QLatin1String(SharedSettingKeys::appearanceMode.name), this, [this] { showAppearance(); });
    settings.observe(QLatin1String(StoreSettingKeys::initialProjectSelection.name), this, [this] { fillStartupPicker(); });
    // A project that is added, removed or renamed changes the entries, even when the stored choice
    // stays the same.
    connect(&scope, &WorkspaceScope::projectsChanged, this, &GeneralSettingsSection::fillStartupPicker);
    // The first fill, made once the pickers exist; later changes come through the observers above.
    showLanguage();
    showAppearance();
    fillStartupPicker();
}

void GeneralSettingsSection::showLanguage()
{
    showValue(m_languagePicker, Settings::shared().value(SharedSettingKeys::appLanguage));
}

void GeneralSettingsSection::showAppearance()
{
    m_appearancePicker->setValue(Settings::shared().value(SharedSettingKeys::appearanceMode));
}

// Rebuilds the whole list from the projects and the stored choice. Separators count as entries:
// with two projects, Home is 0, All Projects 1, a separator 2, the projects 3 and 4, a separator 5
// and "Open Project..." 6. A browsed folder moves that last entry to 8. Positions therefore shift,
// and a choice is identified by its data, not its index.
void GeneralSettingsSection::fillStartupPicker()
{
    const L10n& l10n = this->l10n();
    // With nothing stored the application opens in All Projects, so that is what the picker shows.
    const QString stored = Settings::shared().value(StoreSettingKeys::initialProjectSelection);
    const QList<Project>& projects = m_scope.projects();
    // Clearing and refilling moves the current index, but only activated is connected, so no
    // choice is stored along the way.
    m_startupPicker->clear();
    m_startupPicker->addItem(l10n.text(QStringLiteral("Home"), QStringLiteral("ホーム")), StartupProjectChoice::home);
    m_startupPicker->addItem(l10n.text(QStringLiteral("All Projects"), QStringLiteral("全プロジェクト")),
                             StartupProjectChoice::all);
    // Without projects this block is skipped whole, so that two separators do not end up next to
    // each other.
    if (!projects.isEmpty()) {
        m_startupPicker->insertSeparator(m_startupPicker->count());
        for (const Project& project : projects)
            m_startupPicker->addItem(project.name, StartupProjectChoice::storedValue(project));
    }
    // A folder chosen through the panel is not among the projects. It gets an entry of its own
    // here, as otherwise showValue() would find no match and leave the picker blank.
    if (StartupProjectChoice::isBrowsedPath(stored, projects)) {
        m_startupPicker->insertSeparator(m_startupPicker->count());
        m_startupPicker->addItem(StartupProjectChoice::folderName(stored), stored);
    }
    m_startupPicker->insertSeparator(m_startupPicker->count());
    // The symbol is drawn into a picture with today's text colour, so it does not follow a palette
    // change by itself; changeEvent() refills the picker for that.
    m_startupPicker->addItem(QIcon(SymbolIcon::tinted(QStringLiteral("folder.badge.plus"),
                                                      palette().color(QPalette::Text), 16, devicePixelRatioF())),
                             l10n.text(QStringLiteral("Open Project..."), QStringLiteral("プロジェクトを開く...")),
                             browseEntryValue);
    // Comes last, since findData() can only match entries already added, and the refill has left
    // the first one selected.
    showValue(m_startupPicker, stored);
}

void GeneralSettingsSection::startupEntryChosen(int index)
{
    const QString value = m_startupPicker->itemData(index).toString();
    // Ordinary entries carry the very value to store, so Home, All Projects, a project and a
    // browsed folder need no separate cases.
    if (value != browseEntryValue) {
        Settings::shared().setValue(StoreSettingKeys::initialProjectSelection, value);
        return;
    }
    // The entry only asks for a folder: until one is chosen the picker shows the choice it had.
    showValue(m_startupPicker, Settings::shared().value(StoreSettingKeys::initialProjectSelection));
    browseForProject();
}

void GeneralSettingsSection::browseForProject()
{
    // The panel's message stays English in both languages.
    const std::optional<QString> folder = m_chooseFolder(this, QStringLiteral("Select a project directory"));
    if (!folder)
        return;
    // Storing is enough: the observer refills the picker, which then adds an entry for the folder
    // if it is not a known project and selects the new value.
    Settings::shared().setValue(StoreSettingKeys::initialProjectSelection, StartupProjectChoice::storedValueForFolder(*folder));
}

void GeneralSettingsSection::changeEvent(QEvent* event)
{
    SettingsSection::changeEvent(event);
    // The folder symbol of "Open Project..." is drawn in the text colour of the appearance.
    if (event->type() == QEvent::PaletteChange)
        fillStartupPicker();
}
