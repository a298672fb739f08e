/*
 * Tests for TNewCercaFile, which walks the start folders for files matching the masks. It reports
 * each file and folder through OnNotify and adds the files to FileList. The fixture tree holds
 * names that must and must not match, excluded folder names in different cases, a hidden folder
 * and a symbolic link. Other tests cover the stop flag, how the start-directory list is cleaned,
 * empty inputs, and the order CandidateList sorts paths into.
 */
#include "CercaFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "TestSupport.h"

namespace scovadoc {
namespace {

struct Walk {
  // Each notice is stored as a letter for its kind plus the path relative to the fixture root, so
  // the expected vectors do not depend on the temporary folder.
  std::vector<std::string> notices;  // "F path" or "D path" or "U path"
  CandidateList list;
};

Walk WalkTree(TNewCercaFile& walker, const std::string& root) {
  Walk w;
  walker.FileList = &w.list;
  // Kind 2 prints as "D" and any kind other than kFileFound or 2 as "U". Only texts that start
  // with root are shortened, so a notice outside the tree keeps its full text.
  walker.OnNotify = [&](const TInfoFileTrov& n) {
    const char* kind = n.Kind == TInfoFileTrov::kFileFound ? "F " : n.Kind == 2 ? "D " : "U ";
    std::string text = n.Text;
    if (text.rfind(root, 0) == 0) text = text.substr(root.size());
    w.notices.push_back(kind + text);
  };
  walker.Search();
  return w;
}

class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every file holds the single byte "x", which is why RecordFileInfo later reports a size of 1.
    // The link points back at sub, so a walker that followed links would report sub's files twice.
    for (const char* f : {"b.odt", "a.ODT", "a.odt.bak", "note.txt", "sub/c.odt", "sub/deep/d.odt", "zsub/e.odt",
                          ".hidden/h.odt", "doc_prima_macro_compilatori_nuovi/x.odt",
                          "doc_prima_macro_compilatori_nuovi_2/y.odt", "DOC_PRIMA_MACRO_COMPILATORI_NUOVI/z.odt"})
      test::WriteFile(dir / f, "x");
    ::symlink((dir / "sub").c_str(), (dir / "link-to-sub").c_str());
    root = dir.path().string();
  }
  test::TempDir dir;
  std::string root;
};

TEST_F(Tree, FilesBeforeSubDirectoriesDepthFirst) {
  TNewCercaFile walker;
  walker.StartDirectories = root;
  walker.Masks = "*.odt;*.ods;";
  walker.ExcludedNames.insert("doc_prima_macro_compilatori_nuovi");
  Walk w = WalkTree(walker, root);
  // In each folder the files are reported before the subfolders, and both come in case-insensitive
  // order. The hidden folder is entered. a.odt.bak and note.txt fail the masks. The excluded name
  // also skips the _2 folder whose name it begins, but not the upper-case one.
  EXPECT_EQ(w.notices, (std::vector<std::string>{
                           "F /a.ODT", "F /b.odt", "D /.hidden", "F /.hidden/h.odt",
                           "D /DOC_PRIMA_MACRO_COMPILATORI_NUOVI", "F /DOC_PRIMA_MACRO_COMPILATORI_NUOVI/z.odt",
                           "D /sub", "F /sub/c.odt", "D /sub/deep", "F /sub/deep/d.odt", "D /zsub", "F /zsub/e.odt"}))
      << "the link to sub is not entered; excluded names are case-sensitive and match name prefixes";
  // The seven F notices above, and no folder, make up the list.
  EXPECT_EQ(w.list.size(), 7u);
}

TEST_F(Tree, WithoutSubDirectoriesOnlyTheStartFolder) {
  TNewCercaFile walker;
  // A trailing slash on the start folder is accepted; with subfolders off, only its two matching
  // files are seen.
  walker.StartDirectories = root + "/";
  walker.Masks = "*.odt";
  walker.SearchSubDirectories = false;
  walker.RecordFileInfo = true;
  Walk w = WalkTree(walker, root);
  EXPECT_EQ(w.notices, (std::vector<std::string>{"F /a.ODT", "F /b.odt"}));
  w.list.Sort();
  ASSERT_EQ(w.list.size(), 2u);
  EXPECT_EQ(w.list[0].Record.Size, 1);
  EXPECT_EQ(w.list[0].Record.Name, "a.ODT");
  EXPECT_NE(w.list[0].Record.Time, 0u);
}

TEST_F(Tree, StopLeavesExactlyTheFilesReportedBefore) {
  TNewCercaFile walker;
  walker.StartDirectories = root;
  walker.Masks = "*";
  CandidateList list;
  std::vector<std::string> reported;
  walker.FileList = &list;
  walker.OnNotify = [&](const TInfoFileTrov& n) {
    if (n.Kind != TInfoFileTrov::kFileFound) return;
    reported.push_back(n.Text);
    // Stopping from inside the third file's notice leaves exactly those three files in the list,
    // in the reported order, with none added after the stop.
    if (reported.size() == 3) walker.StopRequested = true;
  };
  walker.Search();
  ASSERT_EQ(list.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(list[i].Path, reported[i]);
}

TEST_F(Tree, StartDirectoryLists) {
  const struct {
    std::string text;
    bool subdirs;
    std::vector<std::string> dirs;
  } cases[] = {
      {";", true, {}},
      {" ; ;", true, {}},
      {"/a;/a/b", true, {"/a"}},
      {"/a/b;/a", true, {"/a"}},
      {"/a;/a/b", false, {"/a", "/a/b"}},
      {"/a/;/a", true, {"/a"}},
      {"/a;/ab", true, {"/a", "/ab"}},
      {" /x//y/ ", true, {"/x/y"}},
  };
  // Empty and blank entries are dropped. With subfolders on, a folder under another listed one is
  // dropped in either order, but /ab is not under /a. With subfolders off, both are kept. Spaces,
  // doubled slashes and a trailing slash are removed.
  for (const auto& c : cases) EXPECT_EQ(TNewCercaFile::StartDirectoryList(c.text, c.subdirs), c.dirs) << c.text;
}

TEST_F(Tree, NothingToWalk) {
  // Masks that are empty or blank match nothing, so no notice is sent, not even for folders.
  for (const char* masks : {"", "  ", " ; "}) {
    TNewCercaFile walker;
    walker.StartDirectories = root;
    walker.Masks = masks;
    EXPECT_TRUE(WalkTree(walker, root).notices.empty()) << "masks '" << masks << "'";
  }
  TNewCercaFile walker;
  walker.StartDirectories = ";;";
  walker.Masks = "*";
  EXPECT_TRUE(WalkTree(walker, root).notices.empty()) << "a list of empty entries walks nothing";
}

TEST_F(Tree, EachStartDirectoryHasItsOwnExclusionState) {
  // The last folder entered under the first start directory is excluded; the
  // files directly in the second start directory are taken all the same.
  test::WriteFile(dir / "one/zz_excluded/q.odt", "x");
  test::WriteFile(dir / "two/r.odt", "x");
  TNewCercaFile walker;
  walker.StartDirectories = root + "/one;" + root + "/two";
  walker.Masks = "*.odt";
  walker.ExcludedNames.insert("zz_excluded");
  Walk w = WalkTree(walker, root);
  EXPECT_EQ(w.notices, std::vector<std::string>{"F /two/r.odt"});
}

TEST_F(Tree, MissingStartDirectoryIsReported) {
  TNewCercaFile walker;
  walker.StartDirectories = root + "/missing;" + root + "/sub/deep";
  walker.Masks = "*";
  Walk w = WalkTree(walker, root);
  // The missing folder is reported with U and the walk then goes on to the next start folder.
  EXPECT_EQ(w.notices, (std::vector<std::string>{"U /missing", "F /sub/deep/d.odt"}));
}

TEST(CandidateList, SortedIgnoringCaseKeepingBothCases) {
  CandidateList list;
  // /A/y is added twice but appears once. /A/y and /a/y are both kept and ordered upper case
  // first, while the overall order ignores case.
  for (const char* p : {"/b/x", "/A/y", "/a/y", "/a/z", "/A/y"}) list.Add(p, nullptr);
  list.Sort();
  std::vector<std::string> paths;
  for (const auto& c : list.Entries()) paths.push_back(c.Path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/A/y", "/a/y", "/a/z", "/b/x"}));
}

}  // namespace
}  // namespace scovadoc
