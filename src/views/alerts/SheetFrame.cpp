/*
 * Puts a one-pixel frame on each dialog window as it is shown. An event filter on the application
 * watches for Show events and gives a dialog an overlay child the first time; that overlay filters
 * the dialog's own events to keep its size and stay on top. Both filters return false, so no event
 * is withheld.
 */
#include "alerts/SheetFrame.h"

#include "theme/ColorContrast.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPainter>

namespace {

// The frame itself: a child laid over the whole dialog that draws its edge and lets every click
// through to what is under it.
class FrameOverlay : public QWidget {
public:
    explicit FrameOverlay(QWidget* dialog) : QWidget(dialog)
    {
        setObjectName(QStringLiteral("sheetFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        dialog->installEventFilter(this);
        follow();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ChildAdded matters because a newer child would be stacked above the frame.
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
            follow();
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(SheetFrame::colour(parentWidget()->palette()), 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the rectangle's width and height: for 100 by 80 the
        // rectangle is cut to 99 by 79, so the side lines fall on columns 0 and 99.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    void follow()
    {
        setGeometry(parentWidget()->rect());
        raise();
    }
};

}  // namespace

void SheetFrame::install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->findChild<SheetFrame*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new SheetFrame(application));
}

QColor SheetFrame::colour(const QPalette& palette)
{
    const QColor surface = palette.color(QPalette::Active, QPalette::Window);
    return ColorContrast::readable(palette.color(QPalette::Active, QPalette::Mid), surface, ColorContrast::kIcon + 0.5);
}

bool SheetFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Dialogs embedded in another widget are left out, and the overlay's object name marks a
    // dialog that already has its frame when it is shown again.
    if (!dialog || !dialog->isWindow()
        || dialog->findChild<QWidget*>(QStringLiteral("sheetFrame"), Qt::FindDirectChildrenOnly))
        return false;
    new FrameOverlay(dialog);
    return false;
}
