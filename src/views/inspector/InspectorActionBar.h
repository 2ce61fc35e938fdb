#pragma once

#include <QWidget>

class AppState;
class QPushButton;

// The bar under the inspector's cards: Revert and Save of the editing copy, enabled while it holds
// changes.
class InspectorActionBar : public QWidget {
    Q_OBJECT
public:
    explicit InspectorActionBar(AppState& store, QWidget* parent = nullptr);

    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void refresh();

    AppState& m_store;
    QPushButton* m_revert;
    QPushButton* m_save;
};
