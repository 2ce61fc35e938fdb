/*
 * Builds the controls of the tab group by group and ties each to the place its value is kept. Line
 * numbers and word wrap go through EditorPreferences; the preview, cursor style and colour scheme
 * go straight to the shared Settings; the font size is left to a FontSizeBinding. Apart from the
 * font size, values travel in a loop: a user's change is written to the store, and the store's
 * change notice calls a show method that sets the control from the stored value. The constructor
 * calls the show methods once at its end, after all the controls exist, to fill them in.
 */
#include "TerminalSettingsSection.h"

#include "EditorPreferences.h"
#include "ColorSchemeSwatch.h"
#include "FontSizeBinding.h"
#include "SecondaryTextLabel.h"
#include "controls/SegmentedControl.h"
#include "SettingsGroup.h"
#include "SettingsMetrics.h"
#include "SettingsRow.h"
#include "SharedSettingKeys.h"
#include "TerminalColorScheme.h"
#include "TerminalCursorStyleSetting.h"
#include "TerminalFontSize.h"
#include "theme/UiFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The fixed policy holds the switch at its size hint, so it does not stretch when its row has
// width to spare.
QCheckBox* makeSwitch()
{
    auto* toggle = new QCheckBox;
    toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return toggle;
}

// Sets a switch from a stored value without emitting toggled. With the signal on, showing a value
// would run the connected handler and write the same value back. The blocker restores signals when
// it leaves scope.
void setChecked(QCheckBox* toggle, bool checked)
{
    const QSignalBlocker quiet(toggle);
    toggle->setChecked(checked);
}

}  // namespace

TerminalSettingsSection::TerminalSettingsSection(EditorPreferences& preferences, const L10n& l10n, QWidget* parent)
    : SettingsSection(l10n, parent), m_preferences(preferences)
{
    addHeading(l10n.text(QStringLiteral("Terminal"), QStringLiteral("ターミナル")));

    SettingsGroup* editor = addGroup(l10n.text(QStringLiteral("Editor"), QStringLiteral("エディタ")));
    m_lineNumbers = makeSwitch();
    // The new value returns through showLineNumbersChanged to showEditorSwitches, so the switch
    // also follows changes made elsewhere.
    connect(m_lineNumbers, &QCheckBox::toggled, &preferences, &EditorPreferences::setShowLineNumbers);
    editor->addWidget(new SettingsRow(l10n.text(QStringLiteral("Line Numbers"), QStringLiteral("行番号")), m_lineNumbers));
    m_wordWrap = makeSwitch();
    connect(m_wordWrap, &QCheckBox::toggled, &preferences, &EditorPreferences::setWordWrap);
    editor->addWidget(new SettingsRow(l10n.text(QStringLiteral("Word Wrap"), QStringLiteral("行の折り返し")), m_wordWrap));
    m_preview = makeSwitch();
    connect(m_preview, &QCheckBox::toggled, this,
            [](bool on) { Settings::shared().setValue(SharedSettingKeys::autoPreviewWrittenFiles, on); });
    auto* previewRow = new SettingsRow(
        l10n.text(QStringLiteral("Preview Written Images & HTML"), QStringLiteral("書き出した画像・HTMLを横に表示")),
        m_preview);
    previewRow->setToolTip(l10n.text(
        QStringLiteral("When Claude writes an image, video, audio or HTML file, show it in the pane beside the session. "
                       "Applies to sessions started after the change."),
        QStringLiteral("Claude が画像・動画・音声・HTML を書き出したら、セッションの隣の欄に表示します。"
                       "変更後に起動したセッションから有効です。")));
    editor->addWidget(previewRow);

    m_fontSlider = new QSlider(Qt::Horizontal);
    m_fontSlider->setMaximumWidth(200);
    m_fontSlider->setMinimumWidth(120);
    m_fontSizeText = new SecondaryTextLabel;
    m_fontSizeText->setFixedWidth(40);
    m_fontSizeText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fontSizeText->setFont(UiFont::monospaced(SettingsMetrics::bodyFontSize));
    auto* sizeRow = new SettingsRow(l10n.text(QStringLiteral("Size"), QStringLiteral("サイズ")), m_fontSlider);
    sizeRow->addWidget(m_fontSizeText);
    sizeRow->letGrow(m_fontSlider);
    // The binding receives both the slider and the text and has this section as its last argument;
    // no show method here touches the font size.
    new FontSizeBinding(m_fontSlider, m_fontSizeText, this);
    addGroup(l10n.text(QStringLiteral("Font"), QStringLiteral("フォント")))->addWidget(sizeRow);

    m_cursorPicker = new SegmentedControl(200);
    QList<SegmentedControl::Option> styles;
    // Each option pairs the name shown in the user's language with the raw value. The raw value is
    // what gets stored and what showCursorStyle hands back to the picker, so changing the language
    // leaves the setting alone.
    for (const TerminalCursorStyleSetting style : allCases<TerminalCursorStyleSetting>())
        styles.append({displayName(style, l10n.lang), toRaw(style)});
    m_cursorPicker->setOptions(styles);
    connect(m_cursorPicker, &SegmentedControl::activated, this,
            [](const QString& value) { Settings::shared().setValue(SharedSettingKeys::terminalCursorStyle, value); });
    addGroup(l10n.text(QStringLiteral("Cursor"), QStringLiteral("カーソル")))
        ->addWidget(new SettingsRow(l10n.text(QStringLiteral("Style"), QStringLiteral("スタイル")), m_cursorPicker));

    m_schemePicker = new QComboBox;
    m_schemePicker->setFixedWidth(200);
    // The raw value travels as item data, which showScheme searches with findData; the visible
    // label is never stored.
    for (const TerminalColorScheme scheme : allCases<TerminalColorScheme>())
        m_schemePicker->addItem(schemeLabel(toRaw(scheme)), toRaw(scheme));
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so
    // showScheme can select an item without causing a write and needs no signal blocker.
    connect(m_schemePicker, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, m_schemePicker->itemData(index).toString());
    });
    SettingsGroup* schemes = addGroup(l10n.text(QStringLiteral("Color Scheme"), QStringLiteral("カラースキーム")));
    schemes->addWidget(new SettingsRow(l10n.text(QStringLiteral("Scheme"), QStringLiteral("スキーム")), m_schemePicker));
    // The swatch sits in a widget of its own so that showScheme can hide the whole line, indent
    // included, and not just the swatch.
    m_swatchLine = new QWidget;
    auto* swatchRow = new QHBoxLayout(m_swatchLine);
    swatchRow->setContentsMargins(SettingsMetrics::controlIndent, 0, 0, 0);
    m_swatch = new ColorSchemeSwatch;
    swatchRow->addWidget(m_swatch);
    swatchRow->addStretch(1);
    schemes->addWidget(m_swatchLine);

    Settings& settings = Settings::shared();
    // Observers are registered by setting name with this section as context, and each refreshes
    // just the control of its own setting.
    settings.observe(QLatin1String(SharedSettingKeys::autoPreviewWrittenFiles.name), this, [this] { showPreview(); });
    settings.observe(QLatin1String(SharedSettingKeys::terminalCursorStyle.name), this, [this] { showCursorStyle(); });
    settings.observe(QLatin1String(SharedSettingKeys::terminalColorScheme.name), this, [this] { showScheme(); });
    connect(&preferences, &EditorPreferences::showLineNumbersChanged, this, &TerminalSettingsSection::showEditorSwitches);
    connect(&preferences, &EditorPreferences::wordWrapChanged, this, &TerminalSettingsSection::showEditorSwitches);
    showEditorSwitches();
    showPreview();
    showCursorStyle();
    showScheme();
}

// A stored text that matches no scheme is labelled like the default one: for an unknown text
// fromRaw gives no value, value_or supplies Default, and the result is "Default". A new scheme
// needs a case here, or its label comes out empty.
QString TerminalSettingsSection::schemeLabel(const QString& storedScheme)
{
    switch (fromRaw<TerminalColorScheme>(storedScheme).value_or(TerminalColorScheme::Default)) {
    case TerminalColorScheme::Default: return QStringLiteral("Default");
    case TerminalColorScheme::Claude: return QStringLiteral("Claude");
    case TerminalColorScheme::SolarizedDark: return QStringLiteral("Solarized Dark");
    case TerminalColorScheme::SolarizedLight: return QStringLiteral("Solarized Light");
    case TerminalColorScheme::Monokai: return QStringLiteral("Monokai");
    case TerminalColorScheme::Nord: return QStringLiteral("Nord");
    case TerminalColorScheme::DraculaPro: return QStringLiteral("Dracula Pro");
    }
    // Reached when the value is none of the cases above.
    return QString();
}

// Serves both change signals, so it sets both switches each time; setting a switch to the state it
// already has changes nothing.
void TerminalSettingsSection::showEditorSwitches()
{
    setChecked(m_lineNumbers, m_preferences.showLineNumbers());
    setChecked(m_wordWrap, m_preferences.wordWrap());
}

void TerminalSettingsSection::showPreview()
{
    setChecked(m_preview, Settings::shared().value(SharedSettingKeys::autoPreviewWrittenFiles));
}

void TerminalSettingsSection::showCursorStyle()
{
    m_cursorPicker->setValue(Settings::shared().value(SharedSettingKeys::terminalCursorStyle));
}

// Shows the stored scheme in the picker and the swatch. Unlike schemeLabel, it does not fall back
// to the default for an unknown text: the picker then shows no selection (index -1) and the swatch
// line is hidden, while the stored text stays as it is until the user picks a scheme.
void TerminalSettingsSection::showScheme()
{
    const QString stored = Settings::shared().value(SharedSettingKeys::terminalColorScheme);
    const std::optional<TerminalColorScheme> scheme = fromRaw<TerminalColorScheme>(stored);
    m_schemePicker->setCurrentIndex(scheme ? m_schemePicker->findData(stored) : -1);
    m_swatchLine->setVisible(scheme.has_value());
    // Without a known scheme there is no theme to set; the hidden swatch keeps its previous one
    // until a known scheme is stored.
    if (scheme)
        m_swatch->setTheme(theme(*scheme));
}
