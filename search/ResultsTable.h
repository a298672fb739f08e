// The results table without a toolkit: its six columns with their width rules,
// the cell comparison and the column-title sort, and the table as fixed-width
// text. The window and scovadoc-cli share it.
#pragma once

#include <string>
#include <vector>

#include "FoundDocument.h"

namespace scovadoc {

enum : int { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };
enum : int { kCompareText = 0, kCompareNumber = 1, kCompareDate = 2 };
enum : int { kUnsorted = 0, kAscending = 1, kDescending = 2, kFixedAscending = 3, kFixedDescending = 4 };

struct ColumnSpec {
  std::string Title;
  std::string WidthSpec;  // "*N" fixed pixels, "N" percent of what is left, "0" hidden
  int Alignment = kAlignLeft;
  int CompareType = kCompareText;
  int SortState = kUnsorted;
};

// "Directory di appartenenza", "Nome del documento", "Tipo", "Ultima modifica",
// "Dimensione" and the hidden "Titolo Doc".
std::vector<ColumnSpec> ResultColumns();

// Column widths for a table `tableWidth` pixels wide: the fixed ones first,
// the rest shared by percentage of width - 25 - fixed (halves round to even).
// A table too narrow for its fixed columns still gives percentage columns a
// usable width.
std::vector<int> ResizeColumns(const std::vector<ColumnSpec>& columns, int tableWidth);

// -1, 0 or 1. Texts are compared upper-cased; numbers after removing every "."
// (a text that does not read counts as 0); dates in the DateTimeText mode 2
// form (one that does not read counts as earlier than any). Negated when
// descending.
int CompareCellTexts(const std::string& a, const std::string& b, int compareType, bool descending);

struct SortOrder {
  int CompareType;
  bool Descending;
};
// A click on a column title: that column's sort state moves on (dates start
// newest first), every other unfixed column becomes unsorted.
SortOrder ToggleSort(std::vector<ColumnSpec>& columns, int column);

// Sorts the rows by one column with CompareCellTexts; equal rows keep their order.
void SortFoundDocuments(std::vector<FoundDocument>& rows, int column, SortOrder order);

// The arrow a title shows: 0 none, 1 descending, 2 ascending.
int TitleImage(int sortState);

// The table as text: a separator line, the title line, a separator line, a line
// per row, a closing separator line. Every line is as wide as the widest cells
// (in code points) allow; "\r\n" inside a cell is shown as " - ".
std::vector<std::string> AsTextTable(const std::vector<std::string>& titles,
                                     const std::vector<std::vector<std::string>>& rows,
                                     const std::vector<int>& alignments);

// AsTextTable of the visible result columns (hidden and zero-width ones left out).
std::vector<std::string> ResultsAsTextTable(const std::vector<ColumnSpec>& columns,
                                            const std::vector<FoundDocument>& rows,
                                            const std::vector<int>& widths = {});

}  // namespace scovadoc
