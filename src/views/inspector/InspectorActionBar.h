#pragma once

#include <QWidget>

class Catalogues;
class DefinitionEditing;
class PanesState;
class WorkingCopies;
class QPushButton;

// The bar under the inspector's cards: Revert and Save of the editing copy, enabled while it holds
// changes.
class InspectorActionBar : public QWidget {
    Q_OBJECT
public:
    InspectorActionBar(WorkingCopies& copies, Catalogues& catalogues, PanesState& panes, DefinitionEditing& editing,
                       QWidget* parent = nullptr);

    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void refresh();

    WorkingCopies& m_copies;
    Catalogues& m_catalogues;
    PanesState& m_panes;
    DefinitionEditing& m_editing;
    QPushButton* m_revert;
    QPushButton* m_save;
};
