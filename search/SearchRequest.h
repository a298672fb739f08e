// The search request: the plain value a front end fills from what the user
// typed, its validation, and the walker's start directories and masks made
// from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "AnalysisFilters.h"

namespace scovadoc {

struct SearchRequest {
  std::string StartDirectories;          // several separated by ";"
  std::string SearchText;
  std::string Mask;                      // file-name mask without extension; "" becomes "*"
  std::vector<std::string> Extensions;   // the offered extensions, each with its dot
  std::vector<bool> ExtensionTicked;     // one per offered extension
  bool SearchSubDirectories = true;
  bool CaseSensitive = false;
  bool StandardSearch = true;
  bool AllWords = false;
  bool AnyWord = false;
  bool WholeWords = false;
  bool TidySpaces = true;
  bool AnalysisOptionsShown = false;     // the site's analysis options are offered
  bool AnalysisOptimisation = false;     // "Ottimizzazione analisi"
  std::vector<bool> AnalysisTypeTicked;  // one per AnalysisTypes() entry
};

// The request field a refusal puts the focus on.
enum class RequestField { StartDirectories, SearchText, Mask, Extensions, AnalysisTypes };

// A refused request: the field at fault and the standard message to show.
struct RequestRefusal {
  RequestField Field;
  int Code;
  std::string Text;
};

// The checks a request must pass before a run starts, in their order.
std::optional<RequestRefusal> ValidateRequest(const SearchRequest& request, const SiteMounts& mounts);

// The start directories as the walker takes them: each piece with a trailing
// "/", sorted, without duplicates and, with sub-directories searched, without
// a directory whose parent is listed too; each followed by ";". A piece before
// a ";" counts even when empty: "/a;;/b;" gives ";/a/;/b/;".
std::string NormalizeStartDirectories(const std::string& text, bool subDirectories);

// mask + extension + ";" for every ticked extension: "*" with .odt and .pdf
// ticked gives "*.odt;*.pdf;".
std::string BuildMaskList(const std::vector<std::string>& extensions, const std::vector<bool>& ticked,
                          const std::string& mask);

// The extensions a search offers: the ODF ones, ".pdf" when a converter was
// found, and ".txt".
std::vector<std::string> ValidExtensions(bool converterFound);

}  // namespace scovadoc
