/*
 * Filters the application's events for Polish and switches labels still on the automatic format to
 * plain text. The application object must exist before install is called.
 */
#include "controls/PlainTextLabels.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace PlainTextLabels {

namespace {

class Rule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        }
        // The event is passed on, so the label is still polished as usual.
        return false;
    }
};

}  // namespace

void install()
{
    static Rule* rule = nullptr;
    if (rule)
        return;
    rule = new Rule(qApp);
    qApp->installEventFilter(rule);
}

}  // namespace PlainTextLabels
