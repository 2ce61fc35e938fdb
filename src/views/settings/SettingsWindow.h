#pragma once

#include <QWidget>

// The application's small settings window, 480 × 320, beside the main window. It stands outside the
// main window's widget tree, so its texts are English whatever the interface language, and it needs
// nothing from the store: its content reads and writes the stored settings itself.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);

    // Puts the settings view in place of the current content, which is deleted; owned here.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Shows the window, or brings it to the front when it is open already.
    void present();

private:
    QWidget* m_content;
};
