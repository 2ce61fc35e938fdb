#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// One card of the agent inspector: an upper-case title over its content, on a faint rounded fill
// as wide as the inspector.
class InspectorCard : public QWidget {
    Q_OBJECT
public:
    explicit InspectorCard(QWidget* parent = nullptr);

    // The title is written in mixed case and shown in upper case.
    void setTitle(const QString& title);
    QString shownTitle() const;
    // The title's row, for what a card shows beside its title.
    QHBoxLayout* headerLayout() const { return m_header; }
    // Where the card's content goes, below the title.
    QVBoxLayout* contentLayout() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QLabel* m_title;
    QHBoxLayout* m_header;
    QVBoxLayout* m_content;
};
