#pragma once

#include "SettingsSection.h"

class EditorPreferences;
class ColorSchemeSwatch;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class SegmentedControl;

// The Terminal tab: the code editor's line numbers and word wrap, the preview of files an agent
// writes, the terminals' font size, cursor style and colour scheme. Open terminals take a new font
// size and colour scheme at once; the cursor style and the preview apply to sessions started later.
class TerminalSettingsSection : public SettingsSection {
    Q_OBJECT
public:
    TerminalSettingsSection(EditorPreferences& preferences, const L10n& l10n, QWidget* parent = nullptr);

    // The label of a colour scheme, the same in every language.
    static QString schemeLabel(const QString& storedScheme);

    QCheckBox* lineNumbersSwitch() const { return m_lineNumbers; }
    QCheckBox* wordWrapSwitch() const { return m_wordWrap; }
    QCheckBox* previewSwitch() const { return m_preview; }
    QSlider* fontSizeSlider() const { return m_fontSlider; }
    QLabel* fontSizeText() const { return m_fontSizeText; }
    SegmentedControl* cursorPicker() const { return m_cursorPicker; }
    QComboBox* schemePicker() const { return m_schemePicker; }
    ColorSchemeSwatch* swatch() const { return m_swatch; }

private:
    void showEditorSwitches();
    void showPreview();
    void showCursorStyle();
    void showScheme();

    EditorPreferences& m_preferences;
    QCheckBox* m_lineNumbers;
    QCheckBox* m_wordWrap;
    QCheckBox* m_preview;
    QSlider* m_fontSlider;
    QLabel* m_fontSizeText;
    SegmentedControl* m_cursorPicker;
    QComboBox* m_schemePicker;
    QWidget* m_swatchLine;
    ColorSchemeSwatch* m_swatch;
};
