/*
 * Describes the six result columns and works them for the table: ResizeColumns turns the width
 * specs into pixels, ToggleSort advances a column's sort state and SortFoundDocuments orders rows
 * with CompareCellTexts, which reads size and date cells back as numbers. AsTextTable and
 * ResultsAsTextTable lay the visible columns out as a framed plain-text table.
 */
#include "ResultsTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TimeTexts.h"
#include "Utf8.h"

namespace scovadoc {
namespace {

bool ReadNumber(std::string text, double& value) {
  // Dots are removed as thousands separators: "1.234.567" reads as 1234567; the whole remaining
  // text must be consumed.
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);  // the locale's decimal separator
  return end && *end == 0;
}

bool ReadInt(const std::string& s, size_t from, size_t count, int& value) {
  // Digits only, and the field must lie inside s.
  if (from + count > s.size()) return false;
  value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

// "dd/mm/yyyy hh:nn:ss" with the locale's separators.
bool ReadDate(const std::string& text, double& value) {
  const std::string ds = DateSeparator(), ts = TimeSeparator();
  const std::string expected = "00" + ds + "00" + ds + "0000 00" + ts + "00" + ts + "00";
  // The length check against the pattern keeps every later index in range, text[at + 4] included.
  if (text.size() != expected.size()) return false;
  int d, m, y, h, n, s;
  size_t at = 0;
  if (!ReadInt(text, at, 2, d)) return false;
  at += 2;
  if (text.compare(at, ds.size(), ds) != 0) return false;
  at += ds.size();
  if (!ReadInt(text, at, 2, m)) return false;
  at += 2;
  if (text.compare(at, ds.size(), ds) != 0) return false;
  at += ds.size();
  if (!ReadInt(text, at, 4, y) || text[at + 4] != ' ') return false;
  at += 5;
  if (!ReadInt(text, at, 2, h)) return false;
  at += 2;
  if (text.compare(at, ts.size(), ts) != 0) return false;
  at += ts.size();
  if (!ReadInt(text, at, 2, n)) return false;
  at += 2;
  if (text.compare(at, ts.size(), ts) != 0) return false;
  at += ts.size();
  if (!ReadInt(text, at, 2, s)) return false;
  if (m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || n > 59 || s > 59 || y < 1) return false;
  value = EncodeDateTime(y, m, d, h, n, s);
  return true;
}

int Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

std::string CellText(std::string text) {
  // A CRLF becomes " - " so a cell stays on one line.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " - ");
  return text;
}

}  // namespace

std::vector<ColumnSpec> ResultColumns() {
  // "*N" is N pixels fixed, a plain number a percentage of what remains, "0" a hidden column.
  return {
      {"Directory di appartenenza", "65", kAlignLeft, kCompareText, kUnsorted},
      {"Nome del documento", "35", kAlignLeft, kCompareText, kUnsorted},
      {"Tipo", "*60", kAlignLeft, kCompareText, kUnsorted},
      {"Ultima modifica", "*140", kAlignRight, kCompareDate, kUnsorted},
      {"Dimensione", "*100", kAlignRight, kCompareNumber, kUnsorted},
      {"Titolo Doc", "0", kAlignLeft, kCompareText, kUnsorted},
  };
}

std::vector<int> ResizeColumns(const std::vector<ColumnSpec>& columns, int tableWidth) {
  std::vector<int> widths(columns.size(), 0);
  // 25 pixels are kept back from the table before the fixed columns are taken.
  int available = tableWidth - 25;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!columns[i].WidthSpec.empty() && columns[i].WidthSpec[0] == '*') {
      widths[i] = std::atoi(columns[i].WidthSpec.c_str() + 1);
      available -= widths[i];
    }
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string& spec = columns[i].WidthSpec;
    if (spec.empty() || spec[0] == '*') continue;
    const int percent = std::atoi(spec.c_str());
    if (percent == 0) continue;
    // Too narrow a table would give nothing or less: a percentage column keeps
    // room for a few letters.
    const double width = std::nearbyint(percent * static_cast<double>(std::max(available, 0)) / 100.0);
    // At 1000 pixels, 975 - 60 - 140 - 100 leaves 675: 65% gives 438.75, rounded to 439, and 35%
    // gives 236, filling the row.
    widths[i] = std::max(static_cast<int>(width), 40);
  }
  return widths;
}

int CompareCellTexts(const std::string& a, const std::string& b, int compareType, bool descending) {
  const std::string ua = AsciiUpper(a), ub = AsciiUpper(b);
  int result = 0;
  // Texts equal but for ASCII case always compare equal, also as numbers or dates.
  if (ua != ub) {
    if (compareType == kCompareNumber || compareType == kCompareDate) {
      double x = 0, y = 0;
      const bool readA = compareType == kCompareNumber ? ReadNumber(a, x) : ReadDate(a, x);
      const bool readB = compareType == kCompareNumber ? ReadNumber(b, y) : ReadDate(b, y);
      if (!readA) x = 0;  // 0 is also the date origin, before any real date
      if (!readB) y = 0;
      // An unreadable cell counts as 0 and so sorts first; when neither reads, they tie. "1.200"
      // is greater than "950" as a number, though it precedes it as text.
      result = readA || readB ? Sign(x - y) : 0;
    } else {
      // Byte-wise on the upper-cased texts.
      result = ua > ub ? 1 : -1;
    }
  }
  return descending ? -result : result;
}

SortOrder ToggleSort(std::vector<ColumnSpec>& columns, int column) {
  // column must index columns; it is not checked.
  ColumnSpec& c = columns[static_cast<size_t>(column)];
  switch (c.SortState) {
    // Date columns start newest first, the others ascending; fixed states are left as they are.
    case kUnsorted: c.SortState = c.CompareType == kCompareDate ? kDescending : kAscending; break;
    case kAscending: c.SortState = kDescending; break;
    case kDescending: c.SortState = kAscending; break;
    default: break;
  }
  // Every other column loses its arrow unless its sort is fixed.
  for (size_t i = 0; i < columns.size(); ++i)
    if (static_cast<int>(i) != column && columns[i].SortState != kFixedAscending &&
        columns[i].SortState != kFixedDescending)
      columns[i].SortState = kUnsorted;
  return {c.CompareType, c.SortState == kDescending || c.SortState == kFixedDescending};
}

void SortFoundDocuments(std::vector<FoundDocument>& rows, int column, SortOrder order) {
  const size_t col = static_cast<size_t>(column);
  // Stable, so rows whose cells compare equal keep their previous order.
  std::stable_sort(rows.begin(), rows.end(), [&](const FoundDocument& x, const FoundDocument& y) {
    return CompareCellTexts(x.Cell(col), y.Cell(col), order.CompareType, order.Descending) < 0;
  });
}

int TitleImage(int sortState) {
  switch (sortState) {
    case kAscending:
    case kFixedAscending: return 2;
    case kDescending:
    case kFixedDescending: return 1;
    default: return 0;
  }
}

std::vector<std::string> AsTextTable(const std::vector<std::string>& titles,
                                     const std::vector<std::vector<std::string>>& rows,
                                     const std::vector<int>& alignments) {
  const size_t columns = titles.size();
  std::vector<size_t> width(columns, 0);
  auto measure = [&](const std::vector<std::string>& cells) {
    // Widths are measured with Utf8Length after CRLFs are replaced, the titles included.
    for (size_t c = 0; c < columns && c < cells.size(); ++c)
      width[c] = std::max(width[c], Utf8Length(CellText(cells[c])));
  };
  measure(titles);
  for (const auto& row : rows) measure(row);
  // "| " and " |" take 4, each " | " between columns 3. Widths 3 and 5 give 15, and the separator
  // of a space, 13 dashes and a space is just as long.
  size_t total = 4;
  for (size_t w : width) total += w;
  if (columns > 1) total += 3 * (columns - 1);
  const std::string separator = " " + std::string(total - 2, '-') + " ";
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out = "| ";
    for (size_t c = 0; c < columns; ++c) {
      // Missing cells print as empty; cells past the titles are ignored.
      const std::string text = c < cells.size() ? CellText(cells[c]) : std::string();
      const size_t len = Utf8Length(text);
      const size_t pad = width[c] > len ? width[c] - len : 0;
      const int align = c < alignments.size() ? alignments[c] : kAlignLeft;
      // Right alignment pads before the text, centre puts half the padding before, rounded down,
      // and left none.
      const size_t before = align == kAlignRight ? pad : align == kAlignCentre ? pad / 2 : 0;
      if (c > 0) out += " | ";
      out += std::string(before, ' ') + text + std::string(pad - before, ' ');
    }
    return out + " |";
  };
  std::vector<std::string> out{separator, line(titles), separator};
  for (const auto& row : rows) out.push_back(line(row));
  out.push_back(separator);
  return out;
}

std::vector<std::string> ResultsAsTextTable(const std::vector<ColumnSpec>& columns,
                                            const std::vector<FoundDocument>& rows, const std::vector<int>& widths) {
  std::vector<size_t> shown;
  for (size_t c = 0; c < columns.size(); ++c) {
    // A column is left out when its spec is "0" or its computed width is 0; widths may be shorter
    // than columns.
    const bool hidden = columns[c].WidthSpec == "0" || (c < widths.size() && widths[c] == 0);
    if (!hidden) shown.push_back(c);
  }
  std::vector<std::string> titles;
  std::vector<int> alignments;
  for (size_t c : shown) {
    titles.push_back(columns[c].Title);
    alignments.push_back(columns[c].Alignment);
  }
  std::vector<std::vector<std::string>> cells;
  for (const FoundDocument& row : rows) {
    const auto all = row.Cells();
    std::vector<std::string> line;
    for (size_t c : shown) line.push_back(all[c]);
    cells.push_back(std::move(line));
  }
  return AsTextTable(titles, cells, alignments);
}

}  // namespace scovadoc
