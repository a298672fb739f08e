/*
 * Builds the text that the export buttons write: a report that opens with the request and ends
 * with a table the caller has already rendered as lines, and a semicolon-separated CSV of the
 * visible result columns. SearchReport only gathers lines and adds no line ends. CsvText sends
 * every header and cell through CsvField, so the CSV quoting rule lives in that one function.
 */
#include "SearchReport.h"

#include "ProgramPaths.h"

namespace scovadoc {

std::vector<std::string> SearchReport(const SearchRequest& r, const std::string& statusText,
                                      const std::vector<std::string>& tableLines) {
  std::vector<std::string> lines;
  lines.push_back("Directory di partenza: " + r.StartDirectories);
  lines.push_back("Files in cui cercare:  " + r.Mask);
  lines.push_back("Stringa da cercare:    " + r.SearchText);
  const std::pair<bool, const char*> options[] = {
      {r.SearchSubDirectories, "Cerca anche nelle sottodir."},
      {r.CaseSensitive, "Confronta Maiuscole/Minuscole"},
      {r.StandardSearch, "Ricerca standard"},
      {r.AllWords, "Tutte le parole"},
      {r.AnyWord, "Almeno una parola"},
      {r.AnalysisOptimisation, "Ottimizzazione analisi"},
  };
  for (const auto& [on, caption] : options)
    if (on) lines.push_back(caption);
  if (r.AnalysisOptionsShown) {
    const auto& types = AnalysisTypes();
    // Bounded by both sizes: a tick vector shorter than AnalysisTypes() leaves out the trailing
    // types instead of reading past its end.
    for (size_t i = 0; i < types.size() && i < r.AnalysisTypeTicked.size(); ++i)
      if (r.AnalysisTypeTicked[i]) lines.push_back(std::string("Cerca solo se analisi di tipo: ") + types[i].Label);
  }
  std::string extensions;
  for (size_t i = 0; i < r.Extensions.size() && i < r.ExtensionTicked.size(); ++i)
    if (r.ExtensionTicked[i]) extensions += " " + r.Extensions[i];
  if (!extensions.empty()) lines.push_back("Estensioni valide:    " + extensions);
  lines.push_back(statusText);
  // Three empty lines separate the status line from the table.
  lines.insert(lines.end(), 3, std::string());
  lines.insert(lines.end(), tableLines.begin(), tableLines.end());
  return lines;
}

std::string CsvField(const std::string& text) {
  bool quote = false;
  // The cast to unsigned char keeps UTF-8 bytes above 0x7F from counting as control characters.
  // Space, tab, CR and LF all force quoting.
  for (char c : text) quote = quote || static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ';';
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    // Each inner quote is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CsvText(const std::vector<ColumnSpec>& columns, const std::vector<FoundDocument>& rows) {
  std::vector<size_t> shown;
  // Only a WidthSpec of exactly "0" hides a column, so a column that merely resized to zero pixels
  // is still exported.
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].WidthSpec != "0") shown.push_back(c);
  std::string out;
  // One writer serves both the title line and the row lines, so separators and line ends stay
  // identical.
  auto line = [&](auto cellOf) {
    for (size_t i = 0; i < shown.size(); ++i) {
      if (i > 0) out += ';';
      out += CsvField(cellOf(shown[i]));
    }
    out += "\r\n";
  };
  line([&](size_t c) { return columns[c].Title; });
  for (const FoundDocument& row : rows) {
    // The cells are indexed by column position, so Cells() must hold an entry for every shown
    // column index.
    const auto cells = row.Cells();
    line([&](size_t c) { return cells[c]; });
  }
  return out;
}

std::string CsvFileName(const std::string& loginNameUpper) {
  return std::string("EsitoRicerca_") + kProgramName + "_" + loginNameUpper + ".csv";
}

}  // namespace scovadoc
