#pragma once

#include <QWidget>

class ClaudePathBinding;
class ClaudePathStatusLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class SegmentedControl;

// The content of the small settings window: the appearance and the path of the `claude` executable
// on a General tab, the terminal font size on a Terminal tab. English only. It reads and writes the
// same settings as the settings page, so both always show the same values.
class PreferencesView : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesView(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    SegmentedControl* themePicker() const { return m_themePicker; }
    QLineEdit* pathField() const { return m_pathField; }
    QPushButton* browseButton() const { return m_browse; }
    ClaudePathStatusLabel* statusLabel() const { return m_status; }
    ClaudePathBinding* pathBinding() const { return m_pathBinding; }
    QSlider* fontSizeSlider() const { return m_fontSlider; }
    QLabel* fontSizeText() const { return m_fontSizeText; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeGeneralTab();
    QWidget* makeTerminalTab();
    void showTheme();
    void showTabSymbols();

    QTabWidget* m_tabs;
    SegmentedControl* m_themePicker = nullptr;
    QLineEdit* m_pathField = nullptr;
    QPushButton* m_browse = nullptr;
    ClaudePathStatusLabel* m_status = nullptr;
    ClaudePathBinding* m_pathBinding = nullptr;
    QSlider* m_fontSlider = nullptr;
    QLabel* m_fontSizeText = nullptr;
};
