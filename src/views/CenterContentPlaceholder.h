#pragma once

#include <QWidget>

// Holds a pane's place for a centre content that is not built yet (editors, org chart, settings,
// chat): the window surface with a short muted line naming it.
class CenterContentPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit CenterContentPlaceholder(const QString& text, QWidget* parent = nullptr);
};
