/*
 * Presents FoundDocument rows as a flat Qt table whose columns come from ColumnSpec entries. Cell
 * text comes from each row's Cell, alignment from the column, the tool tip from the row's Title,
 * and a header arrow icon from the column's sort state. Appends, clears and sorts wrap each change
 * in the matching model signals so attached views stay in step. The two arrow icons are drawn
 * once, in the constructor.
 */
#include "ResultsModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace scovadoc {

QIcon SortArrow(bool descending) {
  // This is a 12 by 12 transparent pixmap holding one filled triangle. For descending, the base
  // lies along y 3 with the tip at y 10; ascending is the mirror image.
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  if (descending) {
    path.moveTo(1, 3);
    path.lineTo(11, 3);
    path.lineTo(6, 10);
  } else {
    path.moveTo(1, 9);
    path.lineTo(11, 9);
    path.lineTo(6, 2);
  }
  path.closeSubpath();
  p.fillPath(path, QColor(40, 40, 120));
  return QIcon(pixmap);
}

ResultsModel::ResultsModel(QObject* parent)
    : QAbstractTableModel(parent), up_(SortArrow(false)), down_(SortArrow(true)) {}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  // Only the invisible root has children, which keeps the model a flat table.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  // Out-of-range indexes give an empty value instead of reaching past the vectors.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const FoundDocument& row = rows_[static_cast<size_t>(index.row())];
  const size_t column = static_cast<size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(row.Cell(column));
    case Qt::TextAlignmentRole: {
      const int a = columns_[column].Alignment;
      const Qt::Alignment h = a == kAlignRight ? Qt::AlignRight : a == kAlignCentre ? Qt::AlignHCenter : Qt::AlignLeft;
      return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::ToolTipRole: return QString::fromStdString(row.Title);
    default: return {};
  }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const ColumnSpec& c = columns_[static_cast<size_t>(section)];
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(c.Title).replace("\r\n", "\n");
    case Qt::DecorationRole: {
      const int image = TitleImage(c.SortState);
      // A TitleImage result of 2 selects the up arrow and 1 the down one; any other value leaves
      // the title without an icon.
      return image == 2 ? QVariant(up_) : image == 1 ? QVariant(down_) : QVariant();
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default: return {};
  }
}

void ResultsModel::AddColumn(const ColumnSpec& column) {
  beginInsertColumns({}, columnCount(), columnCount());
  columns_.push_back(column);
  endInsertColumns();
}

void ResultsModel::ClearColumns() {
  beginResetModel();
  columns_.clear();
  rows_.clear();
  endResetModel();
}

void ResultsModel::Append(const FoundDocument& row) {
  beginInsertRows({}, rowCount(), rowCount());
  rows_.push_back(row);
  endInsertRows();
}

void ResultsModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void ResultsModel::SortRows(int column, SortOrder order) {
  emit layoutAboutToBeChanged();
  SortFoundDocuments(rows_, column, order);
  emit layoutChanged();
}

// Columns() hands out the column list for editing without emitting any signal. After sort states
// change, this call makes the views redraw every title.
void ResultsModel::RefreshTitleImages() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

}  // namespace scovadoc
