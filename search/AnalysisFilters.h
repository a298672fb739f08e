// The client site's analysis-document filters: of the copies of one analysis in
// several versions only the greatest version is searched, the types the user
// unticked are left out, and the old-documents folder is never searched.
//
// The rules speak of drive-letter paths ("R:\APP\..."); a Linux path under the
// site's mount points is presented to them in that form by DriveLetterPath.
#pragma once

#include <string>
#include <vector>

#include "CandidateList.h"

namespace scovadoc {

struct AnalysisType {
  const char* Label;  // the item of the "Cerca solo se analisi di tipo:" group
  const char* Code;   // the folder (or two folders) it stands for
};
// The nine analysis types, in the order the window offers them.
const std::vector<AnalysisType>& AnalysisTypes();

// Mount points of the site's drives R: and V: (settings site.drive_r and
// site.drive_v); empty when not set.
struct SiteMounts {
  std::string DriveR, DriveV;
};

// A path under one of the mounts in drive-letter form: the mount replaced by
// "R:\" or "V:\" and every "/" by "\". Other paths come back unchanged.
std::string DriveLetterPath(const std::string& path, const SiteMounts& mounts);

// R:\APP\<A>\<V>\analisi\<N>\...: ok with A, V and N upper-cased.
bool ParseAnalysisPath(const std::string& path, std::string& application, std::string& version,
                       std::string& analysis);

// Three two-character whole numbers separated by dots, not of the form
// 20.20.xx or above with equal first groups: 12.04.00 yes, 25.25.00 no.
bool IsVersionName(const std::string& text);

// What AcceptCandidate reads of the request and the environment.
struct AnalysisFilter {
  bool Optimise = false;         // "Ottimizzazione analisi" ticked
  std::vector<bool> TypeTicked;  // one per AnalysisTypes() entry
  bool SiteMode = false;
  SiteMounts Mounts;
};

// The per-candidate test of the search run.
bool AcceptCandidate(const std::string& path, const AnalysisFilter& filter);

// Removes from the sorted candidate list every copy of an analysis document
// but the one in the greatest version, and every analysis path whose version
// folder is not a version name.
void OptimizeAnalyses(CandidateList& candidates, const SiteMounts& mounts);

}  // namespace scovadoc
