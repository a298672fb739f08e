/*
 * Tests of RicercaPerEstensione's dispatch by extension. The result codes are 3 for an unhandled
 * extension, 2 for a file that cannot be opened or extracted, 1 for not found and 0 for found,
 * each with its message. Further tests show that one engine can search several documents in turn,
 * and check the order and matching of the ODF extensions.
 */
#include "Ricerche.h"

#include <gtest/gtest.h>

#include "OdfExtensions.h"
#include "TestSupport.h"

namespace scovadoc {
namespace {

// Runs one search with the fixed tag "7" and returns the engine so its result fields can be read.
TRicerche Searched(const std::string& path, const std::string& text = "x") {
  TRicerche r;
  r.SetSearchText(text);
  r.RicercaPerEstensione(path, "7");
  return r;
}

TEST(RicercaPerEstensione, CodesAndMessages) {
  test::TempDir dir;
  // The files exist, yet an unknown extension, no extension, or an empty one after a final dot all
  // give code 3.
  for (const char* name : {"archivio.zip", "lettera.doc", "senza_estensione", "punto."}) {
    test::WriteFile(dir / name, "x");
    TRicerche r = Searched(dir / name);
    EXPECT_EQ(r.ResultCode, 3) << name;
    EXPECT_EQ(r.Message, "File con estensione non gestita per le ricerche: \"" + (dir / name) + "\"");
  }
  TRicerche missing = Searched(dir / "manca.txt");
  EXPECT_EQ(missing.ResultCode, 2);
  EXPECT_EQ(missing.Message, "Errore nell'apertura del file: \"" + (dir / "manca.txt") + "\"");

  test::WriteFile(dir / "Relazione.ODT", "not a package");
  TRicerche odf = Searched(dir / "Relazione.ODT");
  EXPECT_EQ(odf.ResultCode, 2);
  // ".ODT" is reported lowercased, and a file that is not a package fails at extraction with code
  // 2.
  EXPECT_EQ(odf.Extension, ".odt");
  EXPECT_EQ(odf.Message, "Errore nell'estrazione dei dati da: \"" + (dir / "Relazione.ODT") + "\"");

  TRicerche empty = Searched(test::Fixture("text/empty.txt"));
  EXPECT_EQ(empty.ResultCode, 1);
  EXPECT_EQ(empty.Message, "");

  TRicerche found = Searched(test::Fixture("text/NOTE.TXT"), "promemoria");
  EXPECT_EQ(found.ResultCode, 0);
  EXPECT_EQ(found.Extension, ".txt");
  EXPECT_EQ(found.Message, "");
}

TEST(RicercaPerEstensione, OneEngineSearchesOneDocumentAtATime) {
  // The flags of "Tutte le parole" start again with each document.
  TRicerche r;
  r.StandardSearch = false;
  r.AllWords = true;
  r.SetSearchText("nota promemoria");
  r.RicercaPerEstensione(test::Fixture("text/NOTE.TXT"), "1");
  EXPECT_EQ(r.ResultCode, 0);
  r.RicercaPerEstensione(test::Fixture("text/lines-lf.txt"), "2");
  // Code 1 shows that the words found in the first document did not count toward the second.
  EXPECT_EQ(r.ResultCode, 1);
}

TEST(OdfExtensions, ElevenInOrder) {
  EXPECT_EQ(OdfExtensions(), (std::vector<std::string>{".odt", ".ods", ".ott", ".odm", ".oth", ".ots", ".odg",
                                                        ".otg", ".odp", ".otp", ".odf"}));
  // Matching ignores case and looks only at the last extension of the last path component, so
  // "x.odt.bak", "odt" and "/a.odt/x" do not qualify.
  EXPECT_TRUE(IsOdfFile("/a/Relazione.ODT"));
  EXPECT_TRUE(IsOdfFile("x.Otp"));
  EXPECT_FALSE(IsOdfFile("x.odt.bak"));
  EXPECT_FALSE(IsOdfFile("odt"));
  EXPECT_FALSE(IsOdfFile("/a.odt/x"));
}

}  // namespace
}  // namespace scovadoc
