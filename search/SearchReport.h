// The search report and the CSV file of the results: the text that the export
// buttons and scovadoc-cli write.
#pragma once

#include <string>
#include <vector>

#include "ResultsTable.h"
#include "SearchRequest.h"

namespace scovadoc {

// The request, the options in force, the extensions, the status line, three
// empty lines and the results as a text table.
std::vector<std::string> SearchReport(const SearchRequest& request, const std::string& statusText,
                                      const std::vector<std::string>& tableLines);

// One CSV field: between double quotes (inner quotes doubled) when it holds a
// space, a control character, a double quote or ";"; as it is otherwise.
std::string CsvField(const std::string& text);

// The titles of the visible columns, then one line per row; ";" between
// fields, CR LF after every line.
std::string CsvText(const std::vector<ColumnSpec>& columns, const std::vector<FoundDocument>& rows);

// "EsitoRicerca_" + program name + "_" + upper-case login name + ".csv".
std::string CsvFileName(const std::string& loginNameUpper);

}  // namespace scovadoc
