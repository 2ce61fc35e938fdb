/*
 * Asks for one line of text and leaves it to the caller to act on it. The same trimming decides
 * whether Create is enabled and what branchName returns, so a dialog accepted through Create gives
 * a name that is not empty. The caller reads branchName once the dialog is accepted.
 */
#include "NewBranchDialog.h"

#include "controls/DialogButtons.h"
#include "GitText.h"
#include "language/L10nEnvironment.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewBranchDialog::NewBranchDialog(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    m_title = new QLabel(this);
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    m_title->setAlignment(Qt::AlignCenter);
    m_name = new QLineEdit(this);
    m_cancel = new QPushButton(this);
    m_create = new QPushButton(this);
    // Enter in the name field then presses Create, and does nothing while Create is disabled.
    m_create->setDefault(true);
    // The field starts empty and textChanged has not fired yet, so the first state is set by hand.
    m_create->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(m_create);
    layout->addWidget(m_title);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    connect(m_name, &QLineEdit::textChanged, this,
            [this] { m_create->setEnabled(!GitText::trimBlanks(m_name->text()).isEmpty()); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &QDialog::accept);
    // The title, the placeholder and both buttons have no text until this call.
    retranslate();
}

// Blanks inside the name stay: "  my branch " gives "my branch".
QString NewBranchDialog::branchName() const
{
    return GitText::trimBlanks(m_name->text());
}

void NewBranchDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void NewBranchDialog::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_title->setText(l10n.text(QStringLiteral("Create New Branch..."), QStringLiteral("新しいブランチを作成...")));
    m_name->setPlaceholderText(l10n.text(QStringLiteral("New branch name"), QStringLiteral("新しいブランチ名")));
    m_cancel->setText(DialogButtons::cancelText(l10n));
    m_create->setText(l10n.text(QStringLiteral("Create"), QStringLiteral("作成")));
}
