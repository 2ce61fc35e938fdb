#pragma once

#include "lists/CatalogueListRow.h"

#include <QAbstractListModel>

// The rows of the Agents or Skills tab, top to bottom. Setting rows that are the same ones as before
// (same kinds, ids and titles) only says that what they show changed, so the view keeps its place;
// other rows replace the list.
class CatalogueListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // A group as the list shows it: its header, then its entries or its placeholder.
    struct Group {
        CatalogueListRow header;
        QList<CatalogueListRow> rows;
        bool showsPlaceholder = false;
    };

    explicit CatalogueListModel(QObject* parent = nullptr);

    // Takes the rows and gives each the gaps it keeps: a header stands apart from what is above it,
    // a group's first entry sits close under its header and entries closer still.
    void setRows(QList<CatalogueListRow> rows);
    const QList<CatalogueListRow>& rows() const { return m_rows; }
    const CatalogueListRow& row(int index) const { return m_rows.at(index); }
    // The row of an agent or skill; -1 when it is not listed.
    int indexOfItem(const QUuid& id) const;
    // The group headers of one kind with what follows each, up to the next header.
    QList<Group> groups(CatalogueListRow::Kind headerKind = CatalogueListRow::Kind::GroupHeader) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The shown title (display), the working folder (tooltip).
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<CatalogueListRow> m_rows;
};
