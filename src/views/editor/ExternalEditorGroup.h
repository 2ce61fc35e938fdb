#pragma once

#include "EditorPreferences.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

// "Open in <editor>" and, beside it, the menu that picks the editor: the well-known editors that are
// installed (the chosen one ticked), "Choose Application..." and, while one is chosen, "Reset to
// Default". Opening goes through the user's preferences, so a file the desktop could run is never
// handed to it: such a file is shown in the file manager instead.
class ExternalEditorGroup : public QWidget {
    Q_OBJECT

public:
    ExternalEditorGroup(EditorPreferences& preferences, std::function<QString()> filePath, QWidget* parent = nullptr);

    QPushButton* openButton() const { return m_open; }
    QToolButton* menuButton() const { return m_menuButton; }
    // The menu as it would open now (it is rebuilt each time it opens).
    QMenu* menu();

private:
    void rebuildMenu();
    void applyTexts();

    EditorPreferences& m_preferences;
    std::function<QString()> m_filePath;
    QPushButton* m_open;
    QToolButton* m_menuButton;
    QMenu* m_menu;
};

// The list of installed applications to choose the external editor from, with the message "Select an
// external editor". Shown window-modal; on acceptance the chosen application becomes the preferred
// editor. Cancelling changes nothing.
class ExternalEditorPicker : public QDialog {
    Q_OBJECT

public:
    explicit ExternalEditorPicker(EditorPreferences& preferences, QWidget* parent = nullptr);

    // Opens a picker for the window of `anchor`; it deletes itself when closed.
    static ExternalEditorPicker* chooseExternalEditor(EditorPreferences& preferences, QWidget* anchor);

    QListWidget* list() const { return m_list; }
    bool isLoaded() const { return m_loaded; }
    std::optional<QString> chosenId() const;

signals:
    void loaded();

private:
    void fill(const QList<EditorPreferences::EditorOption>& applications);

    EditorPreferences& m_preferences;
    QLabel* m_status;
    QListWidget* m_list;
    QPushButton* m_choose;
    bool m_loaded = false;
};
