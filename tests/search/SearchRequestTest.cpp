/*
 * Checks how a search request is prepared. The start directories are normalised, the masks are
 * built from the ticked extensions, and requests are validated in a fixed order, each refusal
 * naming a field and a code. The list of valid extensions depends on whether a PDF converter is
 * present.
 */
#include "SearchRequest.h"

#include <gtest/gtest.h>

namespace scovadoc {
namespace {

TEST(NormalizeStartDirectories, PiecesSortedWithTrailingSlashes) {
  const struct {
    const char* text;
    bool subdirs;
    const char* result;
  } cases[] = {
      {"/docs", true, "/docs/;"},
      {"/a;;/b;", true, ";/a/;/b/;"},
      {"/b;/a", true, "/a/;/b/;"},
      {"/a;/a/b", true, "/a/;"},
      {"/a/b;/a/c;/a", true, "/a/;"},
      {"/a;/a/b", false, "/a/;/a/b/;"},  // without sub-directories the walk of /a does not reach /a/b
      {"/a;/ab", true, "/a/;/ab/;"},
      {"/A;/a", true, "/A/;/a/;"},  // paths keep their case
      {"/a;/a/", true, "/a/;"},
      {"   ", true, "   /;"},
      {"", true, ""},
      {";", true, ";"},
  };
  // The pieces are sorted, each gets a trailing slash, and each ends with ";". With
  // sub-directories, a piece under another one is dropped, but "/ab" does not count as under "/a".
  // An empty piece survives as a leading empty entry, so "/a;;/b;" gives ";/a/;/b/;".
  for (const auto& c : cases) EXPECT_EQ(NormalizeStartDirectories(c.text, c.subdirs), c.result) << c.text;
}

TEST(BuildMaskList, MaskPlusEachTickedExtension) {
  const std::vector<std::string> ext{".odt", ".ods", ".pdf"};
  // The mask is joined to each ticked extension in list order. With none ticked the result is
  // empty.
  EXPECT_EQ(BuildMaskList(ext, {true, false, true}, "*"), "*.odt;*.pdf;");
  EXPECT_EQ(BuildMaskList(ext, {true, true, false}, "rel*"), "rel*.odt;rel*.ods;");
  EXPECT_EQ(BuildMaskList(ext, {false, false, false}, "*"), "");
}

TEST(ValidateRequest, ChecksInOrder) {
  SearchRequest ok;
  ok.StartDirectories = "/docs";
  ok.SearchText = "contratto";
  ok.Mask = "";
  ok.Extensions = {".odt", ".txt"};
  ok.ExtensionTicked = {false, true};
  EXPECT_FALSE(ValidateRequest(ok, {}));

  auto refused = [](SearchRequest r) { return ValidateRequest(r, {"/mnt/r", ""}); };
  SearchRequest r = ok;
  r.StartDirectories = "";
  r.SearchText = "";
  // When several fields are wrong, the first check wins: the empty start directory (code 1) is
  // reported before the empty search text.
  EXPECT_EQ(refused(r)->Field, RequestField::StartDirectories);
  EXPECT_EQ(refused(r)->Code, 1);
  r = ok;
  r.StartDirectories = "   ";
  EXPECT_FALSE(refused(r)) << "blanks are not empty";
  r = ok;
  r.SearchText = "";
  EXPECT_EQ(refused(r)->Field, RequestField::SearchText);
  r = ok;
  // A dot in the mask is refused with code 0. Once the dot is gone, no ticked extension moves the
  // refusal to the Extensions field with code 4.
  r.Mask = "rel.odt";
  r.ExtensionTicked = {false, false};
  EXPECT_EQ(refused(r)->Field, RequestField::Mask);
  EXPECT_EQ(refused(r)->Code, 0);
  EXPECT_EQ(refused(r)->Text, "Non è possibile indicare l'estensione.\r\nTogliere il carattere \".\"");
  r.Mask = "rel";
  EXPECT_EQ(refused(r)->Field, RequestField::Extensions);
  EXPECT_EQ(refused(r)->Code, 4);
  EXPECT_EQ(refused(r)->Text, "Estensioni valide");

  r = ok;
  r.AnalysisOptionsShown = true;
  r.AnalysisTypeTicked.assign(9, false);
  EXPECT_FALSE(refused(r)) << "not under R:\\APP\\";
  // The analysis types are demanded only for a start directory under the first mount's App folder,
  // and "App" matches whatever its case. One ticked type, the ninth, is enough.
  r.StartDirectories = "/docs;/mnt/r/App/alfa";
  EXPECT_EQ(refused(r)->Field, RequestField::AnalysisTypes);
  EXPECT_EQ(refused(r)->Text, "Tipologia analisi");
  r.AnalysisTypeTicked[8] = true;
  EXPECT_FALSE(refused(r));
}

TEST(ValidExtensions, PdfOnlyWithAConverter) {
  // With a converter, ".pdf" is placed just before ".txt", giving 13 entries. Without one there
  // are 12, and ".odt" comes first.
  auto with = ValidExtensions(true);
  auto without = ValidExtensions(false);
  ASSERT_EQ(with.size(), 13u);
  EXPECT_EQ(with[11], ".pdf");
  EXPECT_EQ(with[12], ".txt");
  ASSERT_EQ(without.size(), 12u);
  EXPECT_EQ(without[11], ".txt");
  EXPECT_EQ(without[0], ".odt");
}

}  // namespace
}  // namespace scovadoc
