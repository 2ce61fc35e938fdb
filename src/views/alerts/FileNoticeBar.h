#pragma once

#include <QWidget>

class FileNoticeState;
class QLabel;
class QPushButton;

// The band across the top of the main window that tells which stored files were refused or could not
// be written, why, and what to do (the store's file notices), with one button that dismisses them.
// Hidden while there is nothing to tell.
class FileNoticeBar : public QWidget {
    Q_OBJECT
public:
    FileNoticeBar(FileNoticeState& notices, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QPushButton* dismissButton() const { return m_dismiss; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void setTexts();

    FileNoticeState& m_notices;
    QLabel* m_icon;
    QLabel* m_text;
    QPushButton* m_dismiss;
};
