#pragma once

#include <QLabel>

// A folder's name after a slash, on a small rounded tag of the window surface, as session and shell
// rows show where they run.
class FolderTag : public QLabel {
    Q_OBJECT
public:
    explicit FolderTag(QWidget* parent = nullptr);

    // "/" and the folder's own name, nothing of the path above it; a trailing slash does not count.
    static QString textFor(const QString& folder);

protected:
    void paintEvent(QPaintEvent* event) override;
};
