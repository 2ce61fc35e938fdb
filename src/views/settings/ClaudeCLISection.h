#pragma once

#include "L10n.h"

#include <QWidget>

class ClaudePathBinding;
class ClaudePathStatusLabel;
class QLineEdit;
class QPushButton;

// The "Claude CLI" group of the General tab: the path of the `claude` executable, typed or picked in
// a file panel, and whether it is usable or, with the field empty, what the lookup finds by itself.
// The lookup runs each time the group comes on screen.
class ClaudeCLISection : public QWidget {
    Q_OBJECT
public:
    explicit ClaudeCLISection(const L10n& l10n, QWidget* parent = nullptr);

    QLineEdit* pathField() const { return m_field; }
    QPushButton* browseButton() const { return m_browse; }
    ClaudePathStatusLabel* statusLabel() const { return m_status; }
    ClaudePathBinding* binding() const { return m_binding; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_field;
    QPushButton* m_browse;
    ClaudePathStatusLabel* m_status;
    ClaudePathBinding* m_binding;
};
