#pragma once

#include <QLabel>

// A folder's name on a small rounded tag of the window surface, in small monospaced type.
class FolderTag : public QLabel {
    Q_OBJECT
public:
    explicit FolderTag(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
