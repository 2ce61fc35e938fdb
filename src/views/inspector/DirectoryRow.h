#pragma once

#include "Agent.h"

#include <QWidget>

#include <functional>
#include <optional>

class ElidedLabel;
class QLabel;
class QToolButton;

// Where the agent's sessions start: the folder, where it comes from (a local override or the
// definition file), and buttons to choose an override or clear it.
class DirectoryRow : public QWidget {
    Q_OBJECT
public:
    // Asks the user for a folder; none when the dialog was cancelled.
    using FolderPicker = std::function<std::optional<QString>(QWidget* parent, const QString& message)>;

    explicit DirectoryRow(QWidget* parent = nullptr);

    void setAgent(const std::optional<Agent>& agent);
    void setFolderPicker(FolderPicker picker) { m_pickFolder = std::move(picker); }

    QString shownPath() const;
    QString badgeText() const;
    QToolButton* chooseButton() const { return m_choose; }
    QToolButton* clearButton() const { return m_clear; }

signals:
    void folderChosen(const QString& folder);
    void clearRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void choose();

    std::optional<Agent> m_agent;
    ElidedLabel* m_path;
    QLabel* m_badge;
    QToolButton* m_choose;
    QToolButton* m_clear;
    FolderPicker m_pickFolder;
};
