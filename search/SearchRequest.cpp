/*
 * Checks a typed request and turns it into the walker's inputs: a start-directory list that is
 * split, given trailing slashes, sorted, deduplicated and pruned, plus a mask list built from the
 * ticked extensions. ValidateRequest returns the first check that fails, so the order of its
 * checks decides which field takes the focus. ValidExtensions fixes the order of extensions that
 * ExtensionTicked and BuildMaskList index by position.
 */
#include "SearchRequest.h"

#include <algorithm>
#include <set>

#include "OdfExtensions.h"
#include "Utf8.h"

namespace scovadoc {

std::optional<RequestRefusal> ValidateRequest(const SearchRequest& r, const SiteMounts& mounts) {
  // Code 1 with no text refuses an empty field. The later checks supply their own text.
  if (r.StartDirectories.empty()) return RequestRefusal{RequestField::StartDirectories, 1, {}};
  if (r.SearchText.empty()) return RequestRefusal{RequestField::SearchText, 1, {}};
  // Extensions come only from the ticked list, so any dot in the mask is refused. An empty mask
  // passes here, and the run turns it into "*".
  if (r.Mask.find('.') != std::string::npos)
    return RequestRefusal{RequestField::Mask, 0,
                          "Non è possibile indicare l'estensione.\r\nTogliere il carattere \".\""};
  // An empty tick vector counts as nothing ticked and is refused as well.
  if (std::find(r.ExtensionTicked.begin(), r.ExtensionTicked.end(), true) == r.ExtensionTicked.end())
    return RequestRefusal{RequestField::Extensions, 4, "Estensioni valide"};
  if (r.AnalysisOptionsShown &&
      std::find(r.AnalysisTypeTicked.begin(), r.AnalysisTypeTicked.end(), true) == r.AnalysisTypeTicked.end()) {
    // The analysis folder is recognised in the drive-letter form of each start directory.
    std::string text, piece;
    // The bound runs to size() inclusive, so the piece after the last ";" is converted too. Every
    // converted piece gets ";" appended.
    for (size_t i = 0; i <= r.StartDirectories.size(); ++i) {
      if (i == r.StartDirectories.size() || r.StartDirectories[i] == ';') {
        text += DriveLetterPath(piece, mounts) + ";";
        piece.clear();
      } else {
        piece += r.StartDirectories[i];
      }
    }
    // Upper-casing makes the folder match regardless of ASCII case.
    if (AsciiUpper(text).find("R:\\APP\\") != std::string::npos)
      return RequestRefusal{RequestField::AnalysisTypes, 4, "Tipologia analisi"};
  }
  return std::nullopt;
}

std::string NormalizeStartDirectories(const std::string& text, bool subDirectories) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // A trailing piece is added only when it is non-empty, so "/a;" yields one piece. An empty piece
  // between two separators is kept.
  for (size_t at; (at = text.find(';', start)) != std::string::npos; start = at + 1)
    pieces.push_back(text.substr(start, at - start));
  if (start < text.size()) pieces.push_back(text.substr(start));
  // Paths keep their case: sorted and compared byte-wise.
  std::set<std::string> list;
  for (std::string& p : pieces) {
    // The slash stops "/a" from prefix-matching "/ab": "/a/" is not a prefix of "/ab/". An empty
    // piece gets no slash, so it sorts first.
    if (!p.empty() && p.back() != '/') p += '/';
    list.insert(p);
  }
  std::vector<std::string> entries(list.begin(), list.end());
  // A directory listed with one of its parents is dropped, but only when the
  // parent's walk reaches it: without sub-directories both are walked.
  if (subDirectories) {
    // Each pass compares each entry only with its sorted neighbour, so it repeats until nothing is
    // removed. For "/a/", "/a/b-c/", "/a/b/" the first pass drops "/a/b-c/", and only then is
    // "/a/b/" next to "/a/" and dropped.
    for (bool removed = true; removed;) {
      removed = false;
      for (size_t i = entries.size(); i-- > 1;) {
        // An empty entry is never used as a parent, since "" would prefix every path.
        if (!entries[i - 1].empty() && entries[i].rfind(entries[i - 1], 0) == 0) {
          entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
          removed = true;
        }
      }
    }
  }
  std::string out;
  for (const std::string& e : entries) out += e + ";";
  return out;
}

std::string BuildMaskList(const std::vector<std::string>& extensions, const std::vector<bool>& ticked,
                          const std::string& mask) {
  std::string out;
  for (size_t i = 0; i < extensions.size(); ++i)
    if (i < ticked.size() && ticked[i]) out += mask + extensions[i] + ";";
  return out;
}

std::vector<std::string> ValidExtensions(bool converterFound) {
  // The ODF extensions come first, then ".pdf", then ".txt". ExtensionTicked follows this order.
  std::vector<std::string> out = OdfExtensions();
  if (converterFound) out.push_back(".pdf");
  out.push_back(".txt");
  return out;
}

}  // namespace scovadoc
