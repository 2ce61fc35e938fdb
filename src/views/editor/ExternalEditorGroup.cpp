/*
 * Builds the button that opens a file in the preferred editor, the drop-down that changes that
 * preference, and a dialog listing the installed applications. Neither class keeps the choice:
 * menu actions and the accepted dialog pass it to the shared EditorPreferences, whose change
 * signal refreshes the button's label. Both hold those preferences by reference, so the object
 * must outlive them. The dialog is built empty and filled by a callback that receives the
 * application list.
 */
#include "ExternalEditorGroup.h"

#include "controls/FileManagerReveal.h"
#include "language/L10nEnvironment.h"
#include "language/MenuText.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/LiveLook.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ExternalEditorGroup::ExternalEditorGroup(EditorPreferences& preferences, std::function<QString()> filePath, QWidget* parent)
    : QWidget(parent), m_preferences(preferences), m_filePath(std::move(filePath))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_open = new QPushButton(SymbolIcon::get(QStringLiteral("arrow.up.right.square")), QString(), this);
    m_open->setObjectName(QStringLiteral("openInExternalEditor"));
    m_open->setFont(UiFont::system(11));
    PointingHandCursor::apply(m_open);
    row->addWidget(m_open);
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("externalEditorMenu"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setArrowType(Qt::DownArrow);
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    PointingHandCursor::apply(m_menuButton);
    m_menu = new QMenu(m_menuButton);
    m_menuButton->setMenu(m_menu);
    row->addWidget(m_menuButton);

    // Rebuilding at each opening keeps the tick and the reset entry true to the preference without
    // tracking its changes here.
    connect(m_menu, &QMenu::aboutToShow, this, &ExternalEditorGroup::rebuildMenu);
    connect(m_open, &QPushButton::clicked, this, [this] {
        // Asked at click time, so the button acts on whatever file the callback names then. An
        // unset callback or an empty path makes the click do nothing.
        const QString path = m_filePath ? m_filePath() : QString();
        if (path.isEmpty())
            return;
        if (!m_preferences.openInExternalEditor(path))
            FileManagerReveal::reveal(path);
    });
    connect(&m_preferences, &EditorPreferences::preferredEditorBundleIdChanged, this, &ExternalEditorGroup::applyTexts);
    LiveLook::follow(this, [this] { applyTexts(); });
}

QMenu* ExternalEditorGroup::menu()
{
    // aboutToShow fires only when the menu opens, so a caller that reads the entries without
    // showing them needs this rebuild.
    rebuildMenu();
    return m_menu;
}

void ExternalEditorGroup::applyTexts()
{
    // The same English label in both languages.
    m_open->setText(QStringLiteral("Open in ") + MenuText::literal(m_preferences.preferredEditorName()));
}

void ExternalEditorGroup::rebuildMenu()
{
    const L10n l10n = L10nEnvironment::of(this);
    // Deletes the actions of the last build along with their connections, so an action pointer
    // taken from an earlier menu() call must not be kept.
    m_menu->clear();
    const std::optional<QString>& preferred = m_preferences.preferredEditorBundleId();
    for (const EditorPreferences::EditorOption& editor : m_preferences.availableEditors()) {
        QAction* action = m_menu->addAction(MenuText::literal(editor.name));
        action->setCheckable(true);
        // No entry is ticked when nothing is chosen, or when the chosen application is not among
        // those offered here.
        action->setChecked(preferred && *preferred == editor.id);
        const QString id = editor.id;
        connect(action, &QAction::triggered, this, [this, id] { m_preferences.setPreferredEditorBundleId(id); });
    }
    m_menu->addSeparator();
    QAction* choose = m_menu->addAction(l10n.text(QStringLiteral("Choose Application..."), QStringLiteral("アプリケーションを選択...")));
    connect(choose, &QAction::triggered, this, [this] { ExternalEditorPicker::chooseExternalEditor(m_preferences, this); });
    if (preferred) {
        QAction* reset = m_menu->addAction(l10n.text(QStringLiteral("Reset to Default"), QStringLiteral("デフォルトに戻す")));
        // Passes an empty optional, not an empty id: the menu tests the optional itself to tell
        // whether an editor is chosen.
        connect(reset, &QAction::triggered, this, [this] { m_preferences.setPreferredEditorBundleId(std::nullopt); });
    }
}

ExternalEditorPicker::ExternalEditorPicker(EditorPreferences& preferences, QWidget* parent)
    : QDialog(parent), m_preferences(preferences)
{
    setObjectName(QStringLiteral("externalEditorPicker"));
    setWindowTitle(QStringLiteral("Select an external editor"));
    auto* column = new QVBoxLayout(this);
    auto* message = new QLabel(QStringLiteral("Select an external editor"), this);
    message->setTextFormat(Qt::PlainText);
    column->addWidget(message);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(m_list, 1);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    column->addWidget(m_status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_choose = buttons->addButton(QDialogButtonBox::Ok);
    m_choose->setEnabled(false);
    column->addWidget(buttons);
    resize(420, 480);

    const L10n l10n = L10nEnvironment::of(parent ? parent : this);
    m_status->setText(l10n.text(QStringLiteral("Loading…"), QStringLiteral("読み込み中…")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { m_choose->setEnabled(chosenId().has_value()); });
    // Accepts without the Ok button, so the accepted handler checks for a selection itself instead
    // of relying on that button being disabled.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(this, &QDialog::accepted, this, [this] {
        if (const std::optional<QString> id = chosenId())
            m_preferences.setPreferredEditorBundleId(*id);
    });
    // Requested last, so that the widgets and connections exist even if the callback runs within
    // this call.
    preferences.listInstalledApplications(this, [this](const QList<EditorPreferences::EditorOption>& apps) { fill(apps); });
}

// Returns once the dialog is shown, without waiting for a choice; the pointer dangles after the
// dialog closes.
ExternalEditorPicker* ExternalEditorPicker::chooseExternalEditor(EditorPreferences& preferences, QWidget* anchor)
{
    auto* picker = new ExternalEditorPicker(preferences, anchor ? anchor->window() : nullptr);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->open();
    return picker;
}

std::optional<QString> ExternalEditorPicker::chosenId() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // The id stored by fill, since names can repeat.
    return selected.first()->data(Qt::UserRole).toString();
}

void ExternalEditorPicker::fill(const QList<EditorPreferences::EditorOption>& applications)
{
    m_list->clear();
    for (const EditorPreferences::EditorOption& application : applications) {
        // Names come from other programs' files: shown as plain text, with the id to tell twins apart.
        auto* item = new QListWidgetItem(application.name, m_list);
        item->setData(Qt::UserRole, application.id);
        item->setToolTip(application.id);
    }
    // One label serves both states: with three applications it hides, with none it stays and its
    // loading text gives way to the message below.
    m_status->setVisible(applications.isEmpty());
    const L10n l10n = L10nEnvironment::of(parentWidget() ? parentWidget() : this);
    m_status->setText(l10n.text(QStringLiteral("No applications found"), QStringLiteral("アプリケーションが見つかりません")));
    // Set before the signal, so a slot on loaded() already finds isLoaded() true.
    m_loaded = true;
    emit loaded();
}
