#pragma once

#include <QFrame>
#include <QPointer>

// A popover of the top bar's git controls: a frame that opens under the control it belongs to (above
// it where the screen ends) and closes on a click outside it. A click on that control while open only
// closes it.
class GitPopup : public QFrame {
    Q_OBJECT
public:
    explicit GitPopup(QWidget* parent = nullptr);

    void showBelow(QWidget* anchor);

    // The thin line between a popover's parts.
    static QFrame* divider(QWidget* parent);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
};
