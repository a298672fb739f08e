/*
 * Applies the site's analysis-document rules to candidate paths. DriveLetterPath turns a path
 * under the R: or V: mount into drive-letter form, and every other test reads that form:
 * AcceptCandidate checks one path against the ticked types and the site mode, while
 * OptimizeAnalyses prunes the candidate list with ParseAnalysisPath and IsVersionName.
 */
#include "AnalysisFilters.h"

#include <set>

#include "Utf8.h"

namespace scovadoc {
namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A two-character group as a whole number: two digits, or a sign and a digit.
bool GroupValue(const std::string& g, int& value) {
  // g needs two characters: "07" gives 7, "-3" gives -3, and "5+" is refused.
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (digit(g[0]) && digit(g[1])) {
    value = (g[0] - '0') * 10 + (g[1] - '0');
    return true;
  }
  if ((g[0] == '+' || g[0] == '-') && digit(g[1])) {
    value = (g[0] == '-' ? -1 : 1) * (g[1] - '0');
    return true;
  }
  return false;
}

}  // namespace

const std::vector<AnalysisType>& AnalysisTypes() {
  // Built once; each entry's index is its tick's index in AnalysisFilter::TypeTicked.
  static const std::vector<AnalysisType> types = {
      {"Definizione requisiti", "DEF_REQ"}, {"Funzionali", "FUNZ"},         {"Strutturali", "STRUTT"},
      {"Tecniche/Programmi", "TECH\\PROG"}, {"Tecniche/Copy", "TECH\\COPY"}, {"Tecniche/Generici", "TECH\\GEN"},
      {"Tecniche/Basedati", "TECH\\DB"},    {"Attività", "ATTIV"},          {"Note", "NOTE"},
  };
  return types;
}

std::string DriveLetterPath(const std::string& path, const SiteMounts& mounts) {
  // R: is tried before V:. With DriveR "/mnt/r", "/mnt/r/APP/x" gives "R:\APP\x" and "/mnt/r"
  // gives "R:\"; "/mnt/rx" is not under it, since the root always ends in "/".
  for (const auto& [mount, drive] : {std::pair{mounts.DriveR, "R:\\"}, std::pair{mounts.DriveV, "V:\\"}}) {
    if (mount.empty()) continue;
    std::string root = mount;
    if (root.back() != '/') root += '/';
    std::string rest;
    if (StartsWith(path, root))
      rest = path.substr(root.size());
    else if (path + "/" == root)
      rest = "";
    else
      continue;
    for (char& c : rest)
      if (c == '/') c = '\\';
    return drive + rest;
  }
  return path;
}

bool ParseAnalysisPath(const std::string& path, std::string& application, std::string& version,
                       std::string& analysis) {
  application.clear();
  version.clear();
  analysis.clear();
  // Compared upper-cased, so the prefix test ignores case and the outputs come back upper-case; on
  // false they stay empty.
  std::string rest = AsciiUpper(path);
  if (!StartsWith(rest, "R:\\APP\\")) return false;
  rest.erase(0, 7);
  // Each segment must end in a backslash, so N must be followed by more path.
  auto take = [&rest](std::string& segment) {
    const size_t at = rest.find('\\');
    if (at == std::string::npos) return false;
    segment = rest.substr(0, at);
    rest.erase(0, at + 1);
    return true;
  };
  std::string a, v, s, n;
  if (!take(a) || !take(v) || !take(s) || AsciiLower(s) != "analisi" || !take(n)) return false;
  application = a;
  version = v;
  analysis = n;
  return true;
}

bool IsVersionName(const std::string& text) {
  if (text.size() != 8 || text[2] != '.' || text[5] != '.') return false;
  int g1, g2, g3;
  if (!GroupValue(text.substr(0, 2), g1) || !GroupValue(text.substr(3, 2), g2) || !GroupValue(text.substr(6, 2), g3))
    return false;
  // 20.20.01 is refused; 19.19.00 and 21.20.00 pass.
  return !(g1 == g2 && g1 >= 20);
}

bool AcceptCandidate(const std::string& path, const AnalysisFilter& filter) {
  const std::string upper = AsciiUpper(DriveLetterPath(path, filter.Mounts));
  bool accepted = true;
  if (filter.Optimise && StartsWith(upper, "R:\\APP\\")) {
    const auto& types = AnalysisTypes();
    // A type missing from a shorter TypeTicked counts as ticked; an unticked one rejects the path
    // when "\CODE\" appears anywhere in it.
    for (size_t i = 0; i < types.size() && i < filter.TypeTicked.size() && accepted; ++i)
      if (!filter.TypeTicked[i] && upper.find("\\" + AsciiUpper(types[i].Code) + "\\") != std::string::npos)
        accepted = false;
  }
  if (filter.SiteMode && accepted && StartsWith(upper, "V:\\INFOTECA\\ZELT\\OLD DOCUMENTI\\")) accepted = false;
  return accepted;
}

void OptimizeAnalyses(CandidateList& candidates, const SiteMounts& mounts) {
  std::vector<Candidate>& entries = candidates.Entries();
  std::set<std::string> seen;
  std::vector<bool> keep(entries.size(), true);
  // From the end: the first copy met is the one in the greatest version.
  for (size_t i = entries.size(); i-- > 0;) {
    std::string a, v, n;
    const std::string path = DriveLetterPath(entries[i].Path, mounts);
    if (!ParseAnalysisPath(path, a, v, n)) continue;
    if (!IsVersionName(v)) {
      keep[i] = false;
      continue;
    }
    const size_t slash = path.find_last_of('\\');
    const std::string key = a + ";" + n + ";" + AsciiUpper(path.substr(slash + 1)) + ";";
    if (!seen.insert(key).second) keep[i] = false;
  }
  size_t out = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (keep[i]) {
      if (out != i) entries[out] = std::move(entries[i]);
      ++out;
    }
  entries.resize(out);
}

}  // namespace scovadoc
