// The results table's model: FoundDocument rows under the six result columns,
// with sort arrows in the titles and the hidden title text as a tool tip.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <vector>

#include "FoundDocument.h"
#include "ResultsTable.h"

namespace scovadoc {

class ResultsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ResultsModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  std::vector<ColumnSpec>& Columns() { return columns_; }
  const std::vector<FoundDocument>& Rows() const { return rows_; }
  void AddColumn(const ColumnSpec& column);
  void ClearColumns();

  void Append(const FoundDocument& row);
  void Clear();
  // Sorts the rows by one column with the shared cell comparison.
  void SortRows(int column, SortOrder order);
  // The titles' arrows follow the columns' sort states again.
  void RefreshTitleImages();

 private:
  std::vector<ColumnSpec> columns_;
  std::vector<FoundDocument> rows_;
  QIcon up_, down_;
};

// The two arrows, drawn: ascending points up, descending down.
QIcon SortArrow(bool descending);

}  // namespace scovadoc
