#pragma once

#include <QString>
#include <QUuid>

// An agent definition file that could not be turned into an agent.
struct AgentParseError {
    QUuid id = QUuid::createUuid();
    QString fileName;
    QString filePath;
    QString error = QStringLiteral("Failed to parse YAML frontmatter");
    // What in the text is wrong, with its place in the file where known; empty when there is no more to say.
    QString reason;
};
