#pragma once

#include <QWidget>

class QLabel;

// Holds a pane's place for a centre content that is not built yet (editors, org chart, settings,
// chat): the window surface with a short muted line naming it.
class CenterContentPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit CenterContentPlaceholder(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The muted colour of the line, resolved for the palette in use.
    void applyColours();

    QLabel* m_label;
};
