/*
 * Lays out the bar as one row and leaves the work to the editor that owns it: a click on either
 * button only goes out as a signal. What the bar shows and whether the buttons are enabled are set
 * by separate calls, so showing another definition leaves the buttons as they were. Both buttons
 * start disabled.
 */
#include "DefinitionEditorBar.h"

#include "controls/ElidedLabel.h"
#include "controls/PointingHandCursor.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/UiFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

DefinitionEditorBar::DefinitionEditorBar(QWidget* mark, ThemedBackground::ColorProvider background, QWidget* parent)
    : QWidget(parent),
      m_row(new QHBoxLayout(this)),
      m_mark(mark),
      m_name(new QLabel(this)),
      m_path(new ElidedLabel(this)),
      m_revert(new QPushButton(this)),
      m_save(new QPushButton(this))
{
    ThemedBackground::install(this, std::move(background));
    // The bar takes ownership of the caller's mark and deletes it with its other children. The
    // mark must not be null.
    m_mark->setParent(this);
    m_row->setContentsMargins(12, 8, 12, 8);
    m_row->setSpacing(12);
    m_name->setFont(UiFont::system(12, QFont::Medium));
    m_path->setFont(UiFont::monospaced(10));
    // The file name at the end stays visible.
    m_path->setElideMode(Qt::ElideLeft);
    m_row->addWidget(m_mark);
    m_row->addWidget(m_name);
    // The path takes the spare width. While it is hidden, the stretch after it does so instead and
    // keeps the buttons at the right edge.
    m_row->addWidget(m_path, 1);
    m_row->addStretch(0);
    m_row->addWidget(m_revert);
    m_row->addWidget(m_save);
    m_save->setDefault(true);
    for (QPushButton* button : {m_revert, m_save}) {
        button->setAutoDefault(false);
        PointingHandCursor::apply(button);
    }
    connect(m_revert, &QPushButton::clicked, this, &DefinitionEditorBar::revertClicked);
    connect(m_save, &QPushButton::clicked, this, &DefinitionEditorBar::saveClicked);
    LiveLook::text(m_revert, QStringLiteral("Revert"), QStringLiteral("元に戻す"));
    LiveLook::text(m_save, QStringLiteral("Save"), QStringLiteral("保存"));
    LiveLook::textColor(m_path, AppColors::AppTertiary);
    setHasChanges(false);
}

void DefinitionEditorBar::setDefinition(const QString& name, const std::optional<QString>& path)
{
    m_mark->setVisible(true);
    m_name->setVisible(true);
    m_name->setText(name);
    // Without a path the label keeps its previous text and is only hidden, so its text means
    // something only while it is visible.
    m_path->setVisible(path.has_value());
    if (path)
        m_path->setText(*path);
}

void DefinitionEditorBar::clearDefinition()
{
    for (QWidget* part : {m_mark, static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_path)})
        part->setVisible(false);
}

void DefinitionEditorBar::setHasChanges(bool hasChanges)
{
    m_revert->setEnabled(hasChanges);
    m_save->setEnabled(hasChanges);
}

void DefinitionEditorBar::addGroup(QWidget* group)
{
    // The layout makes `group` a child of the bar. Several groups stand after Save in the order
    // they were added.
    m_row->addWidget(group);
}
