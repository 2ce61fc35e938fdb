#pragma once

#include <QWidget>

class QVBoxLayout;
class SecondaryTextLabel;

// A titled block of the settings page: the title in small upper-case letters above a rounded card
// that holds the block's rows and help texts, one under the other.
class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    explicit SettingsGroup(const QString& title, QWidget* parent = nullptr);

    // The title as given; it is shown in upper case.
    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Adds a row, a help text or any other item at the bottom of the card.
    void addWidget(QWidget* widget);
    // A help text lined up with the controls of the rows above it.
    SecondaryTextLabel* addHelpText(const QString& text);

    QWidget* card() const { return m_card; }

private:
    QString m_title;
    SecondaryTextLabel* m_titleLabel;
    QWidget* m_card;
    QVBoxLayout* m_cardLayout;
};
