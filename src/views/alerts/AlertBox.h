#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Message boxes in the one form the app's alerts take: the title as the window title and as the bold
// headline, the message below it shown as plain text whatever characters it holds.
class AlertBox {
public:
    // A window-modal box over `parent`'s window, not shown yet, without buttons.
    static QMessageBox* create(QWidget* parent, const QString& title, const QString& message);
    static void setMessage(QMessageBox* box, const QString& message);
};
