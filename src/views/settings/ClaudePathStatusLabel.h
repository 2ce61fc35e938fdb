#pragma once

#include "ClaudePathStatus.h"
#include "L10n.h"

#include <QWidget>

#include <optional>

class QLabel;

// The line under the `claude` path: a symbol and a text in green, red or orange, or nothing while
// the lookup has not answered.
class ClaudePathStatusLabel : public QWidget {
    Q_OBJECT
public:
    explicit ClaudePathStatusLabel(QWidget* parent = nullptr);

    void setStatus(ClaudePathStatus status, const std::optional<QString>& detectedPath, const L10n& l10n);
    ClaudePathStatus status() const { return m_status; }
    QString text() const;

    // The text of a status in the language given.
    static QString statusText(ClaudePathStatus status, const std::optional<QString>& detectedPath, const L10n& l10n);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColour();

    ClaudePathStatus m_status = ClaudePathStatus::Detecting;
    QLabel* m_symbol;
    QLabel* m_text;
};
