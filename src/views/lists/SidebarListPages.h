#pragma once

class QLabel;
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
};
EmptyState emptyState(QWidget* parent);

// The list: a frameless scroll area over the sidebar's surface whose `column` takes the tab's sections.
struct List {
    QScrollArea* page;
    QWidget* content;
    QVBoxLayout* column;
};
List list(QWidget* parent);

}  // namespace SidebarListPages
