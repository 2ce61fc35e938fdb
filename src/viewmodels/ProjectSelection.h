#pragma once

#include "Project.h"

#include <optional>

// The workspace scope: one registered project, the home folder only, or every registered project.
// Both `project` and `all` include the user-level definitions of the home folder.
class ProjectSelection {
public:
    enum class Case { Project, Home, All };

    ProjectSelection() = default;  // home
    static ProjectSelection forProject(const Project& project);
    static ProjectSelection home() { return ProjectSelection(Case::Home); }
    static ProjectSelection all() { return ProjectSelection(Case::All); }

    Case selectionCase() const { return m_case; }
    bool isProject() const { return m_case == Case::Project; }
    // The project of a single-project scope; nothing for home and all.
    const std::optional<Project>& project() const { return m_project; }

    // Same case and, for a project, all four fields of the project equal.
    bool operator==(const ProjectSelection& other) const
    {
        return m_case == other.m_case && m_project == other.m_project;
    }
    bool operator!=(const ProjectSelection& other) const { return !(*this == other); }

private:
    explicit ProjectSelection(Case selectionCase) : m_case(selectionCase) {}

    Case m_case = Case::Home;
    std::optional<Project> m_project;
};

inline ProjectSelection ProjectSelection::forProject(const Project& project)
{
    ProjectSelection selection(Case::Project);
    selection.m_project = project;
    return selection;
}
