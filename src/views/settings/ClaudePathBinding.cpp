/*
 * Keeps the setting as the one source of the path. Typing and browsing only write it; the observer
 * then brings the field and the status line up to date, as it does for a change made elsewhere.
 * The status is worked out afresh from the setting and the detector when either reports news.
 */
#include "ClaudePathBinding.h"

#include "SharedSettingKeys.h"
#include "ClaudePathDetector.h"
#include "ClaudePathStatus.h"
#include "ClaudePathStatusLabel.h"

#include <QLineEdit>

ClaudePathBinding::ClaudePathBinding(QLineEdit* field, ClaudePathStatusLabel* status, const L10n& l10n, QObject* parent)
    : QObject(parent),
      m_field(field),
      m_status(status),
      m_l10n(l10n),
      m_detector(new ClaudePathDetector(this)),
      m_choose(&ClaudeBinaryBrowser::choose)
{
    // textEdited fires for the user's typing but not for setText(), so showStoredPath() does not
    // write the setting back.
    connect(field, &QLineEdit::textEdited, this,
            [](const QString& text) { Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, text); });
    Settings::shared().observe(QLatin1String(SharedSettingKeys::claudeBinaryPath.name), this, [this] {
        showStoredPath();
        showStatus();
    });
    connect(m_detector, &ClaudePathDetector::finished, this, &ClaudePathBinding::showStatus);
    showStoredPath();
    showStatus();
}

void ClaudePathBinding::detect()
{
    m_detector->detect();
    // Shows at once where the new lookup stands; the finished signal calls this again with the
    // answer.
    showStatus();
}

void ClaudePathBinding::browse(QWidget* parent)
{
    const std::optional<QString> path =
        m_choose(parent, m_l10n.text(QStringLiteral("Select the claude CLI binary"), QStringLiteral("claude CLIバイナリを選択")));
    if (path)
        Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, *path);
}

void ClaudePathBinding::showStoredPath()
{
    const QString stored = Settings::shared().value(SharedSettingKeys::claudeBinaryPath);
    // The field that is being typed in already holds it; setting it again would move the cursor.
    if (m_field->text() != stored)
        m_field->setText(stored);
}

void ClaudePathBinding::showStatus()
{
    const QString stored = Settings::shared().value(SharedSettingKeys::claudeBinaryPath);
    m_status->setStatus(claudePathStatus(stored, m_detector->isFinished(), m_detector->detectedPath()),
                        m_detector->detectedPath(), m_l10n);
}
