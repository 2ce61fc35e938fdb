#pragma once

#include <QString>

class AddIconButton;
class QLabel;
class QLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The two pages a sidebar tab that lists things is made of, built the same way for every such tab;
// the tab fills in their texts and contents and shows one at a time.
namespace SidebarListPages {

// The centred empty state: a symbol, a title, a hint that wraps, and one button.
struct EmptyState {
    QWidget* page;
    QLabel* symbol;
    QLabel* title;
    QLabel* hint;
    QPushButton* button;

    void setTexts(const QString& titleText, const QString& hintText, const QString& buttonText) const;
    // The title in the secondary colour, the hint and the symbol `symbolName` in the tertiary one, as
    // they read on `on`'s palette now.
    void colour(const QString& symbolName, int symbolSize, const QWidget* on) const;
    // The button's "plus" in the palette's button text colour.
    void tintPlus(const QWidget* on) const;
};
EmptyState emptyState(QWidget* parent);

// The list: a frameless scroll area over the sidebar's surface whose `column` takes the tab's sections.
struct List {
    QScrollArea* page;
    QWidget* content;
    QVBoxLayout* column;
};
List list(QWidget* parent);

// A section's small upper-case header.
QLabel* sectionHeader(QWidget* parent);

// A titled part of the list: its header, with an add button at the right when asked for, over `rows`
// two pixels apart.
struct Section {
    QWidget* widget;
    QLabel* header;
    AddIconButton* addButton;
};
enum class AddButton { None, Shown };
Section section(QWidget* parent, QLayout* rows, AddButton add);

}  // namespace SidebarListPages
