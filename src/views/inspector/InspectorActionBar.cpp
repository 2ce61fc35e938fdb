/*
 * Offers Revert and Save for the editing agent and leaves the work to DefinitionEditing. Clicks go
 * straight to that object. The buttons are not updated by the click itself: refresh runs when the
 * working copy, the catalogue or the active selection reports a change, and then asks
 * agentHasChanges again.
 */
#include "InspectorActionBar.h"

#include "PanesState.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "theme/AppColors.h"
#include "theme/ThemedBackground.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

// The four references are stored or connected to, so their objects must outlive the bar.
InspectorActionBar::InspectorActionBar(WorkingCopies& copies, Catalogues& catalogues, PanesState& panes,
                                       DefinitionEditing& editing, QWidget* parent)
    : QWidget(parent),
      m_copies(copies),
      m_catalogues(catalogues),
      m_panes(panes),
      m_editing(editing),
      m_revert(new QPushButton(this)),
      m_save(new QPushButton(this))
{
    ThemedBackground::install(this, &AppColors::themedSurface);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(m_revert);
    row->addStretch(1);
    row->addWidget(m_save);
    m_save->setDefault(true);
    for (QPushButton* button : {m_revert, m_save}) {
        // With auto-default off, a focused Revert does not take over the default role from Save,
        // so Return in a dialog does not trigger it by focus alone.
        button->setAutoDefault(false);
        PointingHandCursor::apply(button);
    }
    connect(m_revert, &QPushButton::clicked, &m_editing, &DefinitionEditing::revertEditingAgent);
    connect(m_save, &QPushButton::clicked, &m_editing, &DefinitionEditing::saveEditingAgent);
    // The catalogue's change counts too: a save replaces the stored agent.
    connect(&m_copies, &WorkingCopies::editingAgentChanged, this, &InspectorActionBar::refresh);
    connect(&m_catalogues, &Catalogues::agentsChanged, this, &InspectorActionBar::refresh);
    // Another selection can mean another agent, whose state of changes may differ.
    connect(&m_panes, &PanesState::activeSelectionChanged, this, &InspectorActionBar::refresh);
    retranslate();
    refresh();
}

void InspectorActionBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void InspectorActionBar::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_revert->setText(l10n.text(QStringLiteral("Revert"), QStringLiteral("元に戻す")));
    m_save->setText(l10n.text(QStringLiteral("Save"), QStringLiteral("保存")));
}

// One answer drives both buttons, so they are enabled and disabled together.
void InspectorActionBar::refresh()
{
    const bool changed = m_editing.agentHasChanges();
    m_revert->setEnabled(changed);
    m_save->setEnabled(changed);
}
