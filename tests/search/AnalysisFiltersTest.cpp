/*
 * Tests for the rules that pick analysis documents out of a candidate list. ParseAnalysisPath
 * splits a path into three upper-cased parts, and IsVersionName checks the version folder's form.
 * OptimizeAnalyses uses both on a sorted CandidateList to keep only the greatest version of each
 * analysis, reading Linux paths under the site mounts as drive-letter paths through
 * DriveLetterPath. AcceptCandidate applies the ticked types, the Optimise switch and the site mode
 * to one path.
 */
#include "AnalysisFilters.h"

#include <gtest/gtest.h>

namespace scovadoc {
namespace {

// Paths go in with no attached data, and the list is sorted before OptimizeAnalyses runs. The
// result keeps the list's own order, so the expected vectors are in sorted order and not in input
// order.
std::vector<std::string> Optimized(std::vector<std::string> paths, const SiteMounts& mounts = {}) {
  CandidateList list;
  for (const auto& p : paths) list.Add(p, nullptr);
  list.Sort();
  OptimizeAnalyses(list, mounts);
  std::vector<std::string> out;
  for (const auto& c : list.Entries()) out.push_back(c.Path);
  return out;
}

TEST(AnalysisFilters, ParsesAnalysisPaths) {
  const struct {
    const char* path;
    bool ok;
    const char *a, *v, *n;
  } cases[] = {
      {"R:\\APP\\ALFA\\12.04.00\\ANALISI\\FATTURE\\FUNZ\\specifica.odt", true, "ALFA", "12.04.00", "FATTURE"},
      {"r:\\app\\alfa\\12.04.00\\analisi\\fatture\\specifica.odt", true, "ALFA", "12.04.00", "FATTURE"},
      {"R:\\APP\\ALFA\\12.04.00\\DOCUMENTI\\x.odt", false, "", "", ""},
      {"R:\\APP\\ALFA\\12.04.00\\ANALISI\\FATTURE.odt", false, "", "", ""},
      {"V:\\APP\\ALFA\\12.04.00\\ANALISI\\F\\x.odt", false, "", "", ""},
  };
  // Only R:\APP paths with a folder after ANALISI parse. The parts come out upper-cased even from
  // a lower-case path, and a rejected path leaves all three outputs empty.
  for (const auto& c : cases) {
    std::string a, v, n;
    EXPECT_EQ(ParseAnalysisPath(c.path, a, v, n), c.ok) << c.path;
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(v, c.v);
    EXPECT_EQ(n, c.n);
  }
}

TEST(AnalysisFilters, VersionNames) {
  // Each accepted name is two digits, a dot, two digits, a dot and two digits. By these cases a
  // middle pair of 20 is rejected where 19 passes, as 20.19.01 against 20.20.01 shows.
  for (const char* yes : {"12.04.00", "20.19.01", "00.00.00", "19.19.19"}) EXPECT_TRUE(IsVersionName(yes)) << yes;
  for (const char* no : {"20.20.01", "25.25.00", "PROVA", "12.04.0", "12-04-00", "1a.04.00", "12.04.000"})
    EXPECT_FALSE(IsVersionName(no)) << no;
}

// 12.03.00 gives way to 12.04.00 of the same analysis. The PROVA folder is not a version name, so
// its analysis entry is dropped too. Paths that are not analyses (DOCUMENTI, C:) stay, and the
// output follows the sort.
TEST(AnalysisFilters, OnlyTheGreatestVersionOfEachAnalysisStays) {
  EXPECT_EQ(Optimized({"R:\\APP\\ALFA\\12.03.00\\ANALISI\\FATTURE\\FUNZ\\specifica.odt",
                       "R:\\APP\\ALFA\\12.04.00\\ANALISI\\FATTURE\\FUNZ\\specifica.odt",
                       "R:\\APP\\ALFA\\PROVA\\ANALISI\\FATTURE\\FUNZ\\altro.odt",
                       "R:\\APP\\ALFA\\12.04.00\\DOCUMENTI\\x.odt", "C:\\x\\y.odt"}),
            (std::vector<std::string>{"C:\\x\\y.odt", "R:\\APP\\ALFA\\12.04.00\\ANALISI\\FATTURE\\FUNZ\\specifica.odt",
                                      "R:\\APP\\ALFA\\12.04.00\\DOCUMENTI\\x.odt"}));
}

// A mount with a trailing slash matches like one without. /mnt/rr is not under /mnt/r, so it comes
// back unchanged. Optimized compares the drive-letter form but returns the original Linux paths.
TEST(AnalysisFilters, LinuxPathsUnderTheSiteMounts) {
  const SiteMounts mounts{"/mnt/r", "/mnt/v/"};
  EXPECT_EQ(DriveLetterPath("/mnt/r/APP/ALFA/x.odt", mounts), "R:\\APP\\ALFA\\x.odt");
  EXPECT_EQ(DriveLetterPath("/mnt/v/INFOTECA/a", mounts), "V:\\INFOTECA\\a");
  EXPECT_EQ(DriveLetterPath("/mnt/rr/APP/x", mounts), "/mnt/rr/APP/x");
  EXPECT_EQ(Optimized({"/mnt/r/app/alfa/12.03.00/analisi/f/a.odt", "/mnt/r/app/alfa/12.04.00/analisi/f/a.odt"}, mounts),
            std::vector<std::string>{"/mnt/r/app/alfa/12.04.00/analisi/f/a.odt"});
}

// Types 1 and 3 are unticked. The FUNZ path and the TECH\PROG path are rejected while COPY and
// ALTRO pass, and only while Optimise is on: with it off, the same FUNZ path is accepted.
TEST(AnalysisFilters, AcceptCandidate) {
  AnalysisFilter filter;
  filter.Optimise = true;
  filter.TypeTicked.assign(AnalysisTypes().size(), true);
  filter.TypeTicked[1] = false;  // Funzionali
  filter.TypeTicked[3] = false;  // Tecniche/Programmi
  const std::string funz = "R:\\APP\\ALFA\\12.04.00\\ANALISI\\FATTURE\\FUNZ\\specifica.odt";
  EXPECT_FALSE(AcceptCandidate(funz, filter));
  EXPECT_FALSE(AcceptCandidate("r:\\app\\alfa\\12.04.00\\analisi\\fatture\\funz\\specifica.odt", filter));
  EXPECT_FALSE(AcceptCandidate("R:\\APP\\A\\12.04.00\\ANALISI\\N\\TECH\\PROG\\p.odt", filter));
  EXPECT_TRUE(AcceptCandidate("R:\\APP\\A\\12.04.00\\ANALISI\\N\\TECH\\COPY\\p.odt", filter));
  EXPECT_TRUE(AcceptCandidate("R:\\APP\\A\\12.04.00\\ANALISI\\N\\ALTRO\\p.odt", filter));
  filter.Optimise = false;
  EXPECT_TRUE(AcceptCandidate(funz, filter));

  // OLD DOCUMENTI under V:\INFOTECA is rejected only in site mode, and also as a Linux path once
  // the mounts map /mnt/v to V:.
  const std::string old = "V:\\INFOTECA\\ZELT\\OLD DOCUMENTI\\vecchio.odt";
  EXPECT_TRUE(AcceptCandidate(old, filter));
  filter.SiteMode = true;
  EXPECT_FALSE(AcceptCandidate(old, filter));
  filter.Mounts = {"/mnt/r", "/mnt/v"};
  EXPECT_FALSE(AcceptCandidate("/mnt/v/INFOTECA/ZELT/OLD DOCUMENTI/vecchio.odt", filter));
}

}  // namespace
}  // namespace scovadoc
