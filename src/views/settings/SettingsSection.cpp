/*
 * Stacks a tab's heading, groups and other widgets in one column, in the order a subclass adds
 * them. Each add method appends at the bottom, so the heading has to be added first to stand on
 * top. The texts' language is a copy taken at construction, so a section does not follow a later
 * change.
 */
#include "SettingsSection.h"

#include "SecondaryTextLabel.h"
#include "SettingsGroup.h"
#include "SettingsMetrics.h"
#include "theme/UiFont.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const L10n& l10n, QWidget* parent)
    : QWidget(parent), m_l10n(l10n), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(24);
}

void SettingsSection::addHeading(const QString& title, const QString& subtitle)
{
    // Title and subtitle share a widget of their own so that they stand 4 pixels apart, while the
    // column keeps 24 between its items.
    auto* heading = new QWidget(this);
    auto* stack = new QVBoxLayout(heading);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto* titleLabel = new QLabel(title, heading);
    titleLabel->setObjectName(QStringLiteral("settingsHeading"));
    titleLabel->setFont(UiFont::system(SettingsMetrics::headingFontSize, QFont::Bold));
    stack->addWidget(titleLabel);
    // An empty subtitle gets no label at all, as even an empty one would take up height and
    // spacing.
    if (!subtitle.isEmpty())
        stack->addWidget(SecondaryTextLabel::caption(subtitle, 0, heading));
    m_column->addWidget(heading);
}

SettingsGroup* SettingsSection::addGroup(const QString& title)
{
    auto* group = new SettingsGroup(title, this);
    m_column->addWidget(group);
    return group;
}

void SettingsSection::addWidget(QWidget* widget)
{
    m_column->addWidget(widget);
}
