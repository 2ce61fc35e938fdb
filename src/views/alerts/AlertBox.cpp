#include "alerts/AlertBox.h"

#include <QLabel>
#include <QMessageBox>

QMessageBox* AlertBox::create(QWidget* parent, const QString& title, const QString& message)
{
    auto* box = new QMessageBox(parent);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::RichText);
    box->setText(QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>"));
    setMessage(box, message);
    return box;
}

void AlertBox::setMessage(QMessageBox* box, const QString& message)
{
    // The informative text is our markup around the escaped message, which keeps names with angle
    // brackets or ampersands as they are.
    QString html = message.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    box->setInformativeText(message.isEmpty() ? QString() : QStringLiteral("<p>") + html + QStringLiteral("</p>"));
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::RichText);
}
