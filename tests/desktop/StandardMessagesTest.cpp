/*
 * Tests the mapping from a numeric message code and up to two texts to an Italian message, and the
 * caption built from a program path. Some codes put the given text in quotes and others embed it
 * bare. Codes outside the table fall back to one shared uncoded message.
 */
#include "StandardMessages.h"

#include <gtest/gtest.h>

namespace scovadoc {
namespace {

// Code 0 returns the first text as it is, so an empty text gives an empty message. Codes past the
// table, such as 33, and negative codes, such as -1, give the uncoded message.
TEST(StandardMessages, EmbedTheirTextsQuotedOrNot) {
  const struct {
    int code;
    const char *t1, *t2, *text;
  } cases[] = {
      {0, "", "", ""},
      {0, "Testo libero", "", "Testo libero"},
      {1, "x", "", "Manca compilazione per campo obbligatorio"},
      {3, "NOME", "", "Nome oggetto più lungo di 10 caratteri: NOME"},
      {4, "Estensioni valide", "", "Compilare almeno un CheckBox\r\n\"Estensioni valide\""},
      {7, "/tmp/a b.odt", "", "File errato o mancante: \r\n\"/tmp/a b.odt\""},
      {8, "f.txt", "", "File non trasferito o trasferito vuoto: \r\nf.txt"},
      {10, "f.txt", "", "Impossibile cancellare il file: \r\nf.txt"},
      {11, "a", "b", "Impossibile spostare il file: da: \"a\"\r\na: \"b\""},
      {16, "a", "b", "Errore durante la ridenomina del file: \r\n\"a\"\r\nin:\r\n\"b\""},
      {18, "abc", "", "Stringa \"abc\" non trovata"},
      {20, "", "", "Selezionare almeno un elemento"},
      {23, "r.csv", "", "Impossibile creare il file: \r\n\"r.csv\"\r\n\r\nVerificare che non sia già aperto in MultiEdit"},
      {30, "a.zip", "/tmp", "Errore durante la scompattazione del file\r\n\"a.zip\" in\r\n\r\n\"/tmp\""},
      {32, "", "", "Compilare almeno un RadioButton"},
      {33, "x", "", "Errore non codificato, rivolgersi a Dravik"},
      {-1, "x", "", "Errore non codificato, rivolgersi a Dravik"},
  };
  for (const auto& c : cases) EXPECT_EQ(StandardMessageText(c.code, c.t1, c.t2), c.text) << "code " << c.code;
}

TEST(StandardMessages, EveryCodeHasItsOwnText) {
  // The loop starts at 1 because code 0 with default texts is empty by design. Every other code
  // below the count must have a distinct, non-empty text.
  for (int code = 1; code < kStandardMessageCount; ++code) {
    EXPECT_FALSE(StandardMessageText(code).empty()) << code;
    EXPECT_NE(StandardMessageText(code), kUncodedMessage) << code;
  }
}

TEST(StandardMessages, CaptionNamesTheProgramWithoutFolderOrExtension) {
  // Both slash kinds and a drive colon end the folder part, and only the last extension is
  // dropped. "/opt/a.b/scovadoc.v2.bin" keeps "scovadoc.v2", and the dot in "a.b" is ignored.
  EXPECT_EQ(StandardMessageCaption("/opt/tools/scovadoc"), "Errore da: \"scovadoc\"");
  EXPECT_EQ(StandardMessageCaption("C:\\Tools\\Scovadoc.exe"), "Errore da: \"Scovadoc\"");
  EXPECT_EQ(StandardMessageCaption("D:Scovadoc.exe"), "Errore da: \"Scovadoc\"");
  EXPECT_EQ(StandardMessageCaption("/opt/a.b/scovadoc.v2.bin"), "Errore da: \"scovadoc.v2\"");
}

}  // namespace
}  // namespace scovadoc
