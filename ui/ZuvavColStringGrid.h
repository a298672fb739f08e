// TZuvavColStringGrid: the column layout and sorting of a results table view:
// width rules applied on every resize, a title click that sorts and keeps the
// selected row selected, the title arrows, and the table as text.
#pragma once

#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "ResultsModel.h"

class QTableView;

namespace scovadoc {

class TZuvavColStringGrid : public QObject {
  Q_OBJECT
 public:
  explicit TZuvavColStringGrid(QObject* parent = nullptr) : QObject(parent) {}

  // Takes a view and its model; with reset the model loses its columns and rows.
  void AttachGrid(QTableView* view, ResultsModel* model, bool reset);
  void AddColumn(const std::string& widthSpec, const std::string& title, int alignment, int compareType,
                 int sortState);
  // Widths from the width rules for the view's current width.
  void ResizeColumns();
  // A title click: the next sort state, the sort, the arrows.
  void SortByTitle(int column);
  SortOrder ToggleSort(int column);
  void SortByColumn(int column, SortOrder order);
  void SetTitleImages();
  // The visible columns and every row, as the report's text table.
  std::vector<std::string> AsTextTable() const;

  int LastSortedColumn = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* view_ = nullptr;
  // Compared with what the filter sees, never asked of a view being destroyed.
  QPointer<QWidget> viewport_;
  ResultsModel* model_ = nullptr;
};

// The texts of all cells of a row, each followed by "@#[]": what identifies a
// row across a sort.
std::string RowKey(const FoundDocument& row);

}  // namespace scovadoc
