/*
 * Drives a results table view through its model. Attach a view and a model first, then add
 * columns. From then on every resize of the viewport reapplies the width rules. A title click
 * toggles that column's sort state and re-sorts the rows. It then re-selects the previously
 * current row by its cell texts and refreshes the title arrows.
 */
#include "ZuvavColStringGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include "UserInterface.h"

namespace scovadoc {

std::string RowKey(const FoundDocument& row) {
  std::string key;
  // The separator keeps cell boundaries apart, so cells "ab","c" and "a","bc" give different keys.
  for (const std::string& cell : row.Cells()) key += cell + "@#[]";
  return key;
}

void TZuvavColStringGrid::AttachGrid(QTableView* view, ResultsModel* model, bool reset) {
  // Stops resize events from a previously attached viewport; QPointer makes this skip a viewport
  // that is already destroyed.
  if (viewport_) viewport_->removeEventFilter(this);
  view_ = view;
  viewport_ = view->viewport();
  model_ = model;
  LastSortedColumn = -1;
  if (reset) model_->ClearColumns();
  view_->viewport()->installEventFilter(this);
}

void TZuvavColStringGrid::AddColumn(const std::string& widthSpec, const std::string& title, int alignment,
                                    int compareType, int sortState) {
  model_->AddColumn({title, widthSpec, alignment, compareType, sortState});
  // A width rule of "0" adds the column but hides it.
  if (widthSpec == "0") view_->setColumnHidden(model_->columnCount() - 1, true);
}

void TZuvavColStringGrid::ResizeColumns() {
  const std::vector<int> widths = scovadoc::ResizeColumns(model_->Columns(), view_->width());
  // Only positive widths are applied; the others leave the column's current width.
  for (size_t c = 0; c < widths.size(); ++c)
    if (widths[c] > 0) view_->setColumnWidth(static_cast<int>(c), widths[c]);
}

SortOrder TZuvavColStringGrid::ToggleSort(int column) { return scovadoc::ToggleSort(model_->Columns(), column); }

void TZuvavColStringGrid::SortByColumn(int column, SortOrder order) {
  const QModelIndex current = view_->currentIndex();
  std::string key;
  // The key is taken before sorting because row indexes change with the sort.
  if (current.isValid()) key = RowKey(model_->Rows()[static_cast<size_t>(current.row())]);
  model_->SortRows(column, order);
  if (!key.empty()) {
    const auto& rows = model_->Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
      if (RowKey(rows[r]) == key) {  // the first of equal rows
        view_->selectRow(static_cast<int>(r));
        // The current column is kept and only the row moves, so after a sort the caret stays in
        // the column it was in.
        view_->setCurrentIndex(model_->index(static_cast<int>(r), current.column()));
        ProcessPendingEvents();
        break;
      }
    }
  }
  LastSortedColumn = column;
}

void TZuvavColStringGrid::SetTitleImages() { model_->RefreshTitleImages(); }

void TZuvavColStringGrid::SortByTitle(int column) {
  const SortOrder order = ToggleSort(column);
  SortByColumn(column, order);
  SetTitleImages();
}

std::vector<std::string> TZuvavColStringGrid::AsTextTable() const {
  std::vector<int> widths;
  for (int c = 0; c < model_->columnCount(); ++c)
    widths.push_back(view_->isColumnHidden(c) ? 0 : view_->columnWidth(c));
  return ResultsAsTextTable(model_->Columns(), model_->Rows(), widths);
}

bool TZuvavColStringGrid::eventFilter(QObject* watched, QEvent* event) {
  // Columns are resized only on Resize events of the attached viewport; every event is still
  // passed on unchanged.
  if (viewport_ && watched == viewport_.data() && event->type() == QEvent::Resize) ResizeColumns();
  return QObject::eventFilter(watched, event);
}

}  // namespace scovadoc
