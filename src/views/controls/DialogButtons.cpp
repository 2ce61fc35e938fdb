/*
 * Builds the cancel and confirm buttons of sheets and alerts and the rows that hold them, with the
 * fixed labels picked through L10n. Both row functions return a layout without a parent, so the
 * caller must add it to a widget or another layout.
 */
#include "controls/DialogButtons.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

namespace DialogButtons {

QString cancelText(const L10n& l10n)
{
    return l10n.text(QStringLiteral("Cancel"), QStringLiteral("キャンセル"));
}

QPushButton* cancel(const L10n& l10n, QWidget* parent)
{
    auto* button = new QPushButton(cancelText(l10n), parent);
    // A push button in a QDialog is auto-default and would take Return once focused.
    button->setAutoDefault(false);
    return button;
}

QString saveOrCreateText(bool editing, const L10n& l10n)
{
    return editing ? l10n.text(QStringLiteral("Save"), QStringLiteral("保存"))
                   : l10n.text(QStringLiteral("Create"), QStringLiteral("作成"));
}

QPushButton* confirm(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setDefault(true);
    return button;
}

QHBoxLayout* sheetRow(QPushButton* cancel, QPushButton* confirm)
{
    auto* row = new QHBoxLayout;
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(confirm);
    return row;
}

QHBoxLayout* trailingRow(QPushButton* cancel, QPushButton* confirm)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirm);
    return row;
}

QPushButton* addSafeCancel(QMessageBox& box, const L10n& l10n)
{
    QPushButton* button = box.addButton(cancelText(l10n), QMessageBox::RejectRole);
    box.setDefaultButton(button);
    // Named explicitly so that Escape means Cancel whatever other buttons the box holds.
    box.setEscapeButton(button);
    return button;
}

}  // namespace DialogButtons
