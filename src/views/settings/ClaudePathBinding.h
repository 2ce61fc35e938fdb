#pragma once

#include "ClaudeBinaryBrowser.h"
#include "L10n.h"

#include <QObject>

class ClaudePathDetector;
class ClaudePathStatusLabel;
class QLineEdit;

// Ties a path field and its status line to the "claudeBinaryPath" setting: every edit is stored as
// typed, a change made elsewhere shows in the field, and the status line follows both the field and
// what the last lookup of the tool found.
class ClaudePathBinding : public QObject {
    Q_OBJECT
public:
    ClaudePathBinding(QLineEdit* field, ClaudePathStatusLabel* status, const L10n& l10n, QObject* parent);

    // Looks the tool up anew (when the controls come on screen); the status shows the answer.
    void detect();
    // Lets the user pick the executable in a file panel and stores it, unless cancelled.
    void browse(QWidget* parent);

    ClaudePathDetector* detector() const { return m_detector; }
    void setChooser(ClaudeBinaryBrowser::Chooser chooser) { m_choose = std::move(chooser); }

private:
    void showStoredPath();
    void showStatus();

    QLineEdit* m_field;
    ClaudePathStatusLabel* m_status;
    L10n m_l10n;
    ClaudePathDetector* m_detector;
    ClaudeBinaryBrowser::Chooser m_choose;
};
