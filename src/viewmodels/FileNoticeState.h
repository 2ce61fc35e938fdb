#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// The notices about stored files the app refused or could not write (the project list, presets, the
// session history, the tool's settings file, ...), shown in the main window until the user dismisses
// them. Each message names the file, says why and what to do. A message is told once per run: the
// same refusal met again (at every save, say) is not shown a second time.
class FileNoticeState : public QObject {
    Q_OBJECT

public:
    explicit FileNoticeState(QObject* parent = nullptr);

    // The notices to show, oldest first.
    const QStringList& notices() const { return m_notices; }
    // Adds the message unless it was told before in this run.
    void tell(const QString& message);
    // Hides every notice shown; they are not told again.
    void dismissAll();

signals:
    void noticesChanged();

private:
    QStringList m_notices;
    QSet<QString> m_told;
};
