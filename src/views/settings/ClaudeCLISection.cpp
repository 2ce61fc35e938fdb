/*
 * Lays out a row with the path field and its button, and a status line below it. The logic sits in
 * the ClaudePathBinding made at the end of the constructor: typing and browsing go through it to
 * the stored setting, and it fills the field and the status in return.
 */
#include "ClaudeCLISection.h"

#include "ClaudePathBinding.h"
#include "ClaudePathStatusLabel.h"
#include "controls/PointingHandCursor.h"
#include "SettingsGroup.h"
#include "SettingsMetrics.h"
#include "SettingsRow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

ClaudeCLISection::ClaudeCLISection(const L10n& l10n, QWidget* parent)
    : QWidget(parent),
      m_field(new QLineEdit),
      m_browse(new QPushButton(l10n.text(QStringLiteral("Browse..."), QStringLiteral("選択...")))),
      m_status(new ClaudePathStatusLabel)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* group = new SettingsGroup(QStringLiteral("Claude CLI"), this);
    column->addWidget(group);

    m_field->setPlaceholderText(l10n.text(QStringLiteral("Auto-detect if empty"), QStringLiteral("空欄なら自動検出")));
    // 300 wide where the row has room; a narrow pane takes from the field before the button is cut.
    m_field->setMaximumWidth(300);
    m_field->setMinimumWidth(140);
    PointingHandCursor::apply(m_browse);
    auto* row = new SettingsRow(l10n.text(QStringLiteral("Binary Path"), QStringLiteral("バイナリパス")));
    row->addWidget(m_field);
    row->addWidget(m_browse);
    row->letGrow(m_field);
    group->addWidget(row);

    auto* statusLine = new QWidget;
    auto* indent = new QHBoxLayout(statusLine);
    indent->setContentsMargins(SettingsMetrics::controlIndent, 0, 0, 0);
    indent->addWidget(m_status);
    group->addWidget(statusLine);

    // Made once the field and the status label exist, since the binding's constructor fills both
    // at once.
    m_binding = new ClaudePathBinding(m_field, m_status, l10n, this);
    connect(m_browse, &QPushButton::clicked, this, [this] { m_binding->browse(this); });
}

void ClaudeCLISection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restored window; skipping
    // them limits the lookup to shows made by the application.
    if (!event->spontaneous())
        m_binding->detect();
}
