#pragma once

#include <QString>
#include <QUuid>

// An agent definition file that could not be turned into an agent.
struct AgentParseError {
    QUuid id = QUuid::createUuid();
    QString fileName;
    QString filePath;
    QString error = QStringLiteral("Failed to parse YAML frontmatter");
};
