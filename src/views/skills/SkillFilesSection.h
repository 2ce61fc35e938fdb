#pragma once

#include <QWidget>

class EditorPreferences;
class PanesState;
class WorkingCopies;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The body of the inspector's Bundled Files card: the other files of the skill's folder, read from
// disk at every refresh, each showing the file in the skill editor on a click, with a button to open
// it in another application; and a button that reveals the skill's folder.
class SkillFilesSection : public QWidget {
    Q_OBJECT
public:
    SkillFilesSection(WorkingCopies& copies, PanesState& panes, EditorPreferences& preferences,
                      QWidget* parent = nullptr);

    void refresh();

    QList<QWidget*> fileRows() const { return m_rows; }
    QLabel* emptyLabel() const { return m_empty; }
    QPushButton* revealButton() const { return m_reveal; }

private:
    QWidget* makeRow(const QString& filePath, bool selected);

    WorkingCopies& m_copies;
    PanesState& m_panes;
    EditorPreferences& m_preferences;
    QLabel* m_empty;
    QVBoxLayout* m_rowsLayout;
    QList<QWidget*> m_rows;
    QPushButton* m_reveal;
};
