/*
 * Fills a menu given by the caller with three parts: the plain shells, the presets if there are
 * any, and the item that opens an empty preset sheet. The presets are read once, so a menu filled
 * earlier does not follow later changes.
 */
#include "shells/NewShellMenu.h"

#include "language/MenuText.h"
#include "PresetState.h"
#include "shells/ShellPresetForm.h"
#include "lists/SidebarState.h"
#include "theme/SymbolIcon.h"
#include "SessionLauncher.h"

#include <QMenu>

void NewShellMenu::populate(QMenu& menu, PresetState& presetState, SessionLauncher& launcher, SidebarState& sidebar,
                            const L10n& l10n)
{
    const QIcon terminal = SymbolIcon::get(QStringLiteral("terminal"));
    for (const ShellType shell : {ShellType::Zsh, ShellType::Bash}) {
        // The launcher is also the context object, so the action does nothing once the launcher is
        // destroyed.
        menu.addAction(terminal, ShellPresetForm::shellName(shell), &launcher, [&launcher, shell] {
            launcher.startShellSession(shell, std::nullopt, std::nullopt, std::nullopt);
        });
    }
    const QList<ShellPreset> presets = presetState.shellPresets();
    if (!presets.isEmpty()) {
        menu.addSeparator();
        const QIcon pin = SymbolIcon::get(QStringLiteral("pin.fill"));
        // The preset is captured by copy, because the list ends with this function while the
        // action lives on in the menu.
        for (const ShellPreset& preset : presets)
            menu.addAction(pin, MenuText::literal(preset.name), &launcher, [&launcher, preset] { launcher.startShellPreset(preset); });
    }
    menu.addSeparator();
    menu.addAction(SymbolIcon::get(QStringLiteral("plus")),
                   l10n.text(QStringLiteral("New Preset..."), QStringLiteral("新規プリセット...")), &sidebar,
                   [&sidebar] { sidebar.setShellPresetSheetConfig(PresetSheetConfig<ShellPreset>()); });
}
