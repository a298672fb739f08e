/*
 * Tests for finding the PDF-to-text converter and running it. They cover the lookup order
 * (setting, then a folder beside the program, then PATH), what counts as a successful conversion,
 * the exact argument vector and empty input the converter gets, and how the outcome file is
 * handled. The outcome file is named after the text file plus ".Esito.Txt" and holds the
 * converter's standard output. Most tests swap in an sh script by naming it in the "pdf.converter"
 * setting, and TearDown clears that setting again.
 */
#include "PdfConverter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "ProgramSettings.h"
#include "ScopedEnvironment.h"
#include "TestSupport.h"

namespace scovadoc {
namespace {

namespace fs = std::filesystem;

const char kRelazione[] = "pdf/Relazione finale città.pdf";

// What pdftotext -layout makes of kRelazione.
const char kRelazioneText[] =
    "Relazione finale\n"
    "La città ha approvato la relazione perché era completa. PERCHÉ NO?\n"
    "Nome Valore\n"
    "Riga\n"
    "due\n"
    "Spazi multipli: alfa beta e fine.\n"
    "Voce                                              Importo\n"
    "Spese di viaggio                                  1.234,50 euro\n"
    "Fine della relazione.\n"
    "\f";

// symlink_status does not follow links, so a link counts as present even when its target is gone;
// the tests rely on this to see that a planted link was removed.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// owner_all sets read, write and execute for the owner and clears every group and other bit, which
// is enough for the script to be run.
void WriteExecutable(const std::string& path, const std::string& text) {
  test::WriteFile(path, text);
  fs::permissions(path, fs::perms::owner_all);
}

class PdfConverter : public ::testing::Test {
 protected:
  // Without this, later tests would keep using a script whose temporary folder has already been
  // deleted.
  void TearDown() override { Settings().Set("pdf.converter", ""); }

  // Makes a stand-in converter from the body of an sh script ($2 is the PDF, $3
  // the text file) and names it in the settings.
  void UseStandIn(const std::string& body) {
    // The space in the name checks that the path reaches the converter as one argument.
    const std::string path = dir / "stand-in converter";
    WriteExecutable(path, "#!/bin/sh\n" + body);
    Settings().Set("pdf.converter", path);
  }

  test::TempDir dir;
};

TEST_F(PdfConverter, LookupOrderSettingThenBesideTheProgramThenPath) {
  const std::string setting = dir / "mine/converter";
  const std::string program = dir / "program/";
  const std::string beside = program + "PdfToText/pdftotext";
  const std::string first = dir / "bin1/pdftotext", second = dir / "bin2/pdftotext";
  for (const std::string& p : {setting, beside, first, second}) WriteExecutable(p, "#!/bin/sh\n");
  test::WriteFile(dir / "plain/pdftotext", "not executable");
  test::WriteFile(dir / "plain/converter", "not executable");
  fs::create_directories(dir / "bin1/folder/pdftotext");

  // Entries are tried left to right: bin1 is found before bin2.
  const std::string path = (dir / "bin1") + ":" + (dir / "bin2");
  const struct {
    std::string setting, programFolder, path, expected;
  } cases[] = {
      {setting, program, path, setting},
      {dir / "plain/converter", program, path, beside},
      {dir / "missing", program, path, beside},
      {"", dir / "nowhere", path, first},
      {"", "", (dir / "plain") + ":" + (dir / "bin2"), second},
      {"", "", (dir / "bin1/folder") + "::bin1:" + (dir / "bin2") + "/", second},  // a folder, "", relative
      {"", "", dir / "plain", ""},
      {"", "", "", ""},
  };
  // Reading of the table: an executable setting wins. A setting that is not executable or does not
  // exist falls through to programFolder + "PdfToText/pdftotext", then to PATH. A folder named
  // pdftotext, an empty entry and "bin1" given relatively yield nothing, so the sixth case reaches
  // bin2. Its trailing "/" still gives exactly dir/bin2/pdftotext. When no entry qualifies, the
  // result is "".
  for (const auto& c : cases)
    EXPECT_EQ(LocatePdfConverterIn(c.setting, c.programFolder, c.path), c.expected) << c.setting << " " << c.path;
}

// The real pdftotext must be installed; the final "\f" is the page break it writes after the last
// page.
TEST_F(PdfConverter, RealConverterWritesTheLayoutText) {
  const std::string text = dir / "out.txt";
  ASSERT_TRUE(ConvertPdfToText(test::Fixture(kRelazione), text));
  EXPECT_EQ(test::ReadFile(text), kRelazioneText);
  // Neither a success nor a failure may leave the outcome file behind.
  EXPECT_FALSE(Exists(text + ".Esito.Txt"));

  // A truncated PDF: the converter fails (status 1, only standard error) and
  // writes no text.
  EXPECT_FALSE(ConvertPdfToText(test::Fixture("pdf/truncated.pdf"), dir / "truncated.txt"));
  EXPECT_FALSE(Exists(dir / "truncated.txt.Esito.Txt"));
}

// The rule, case by case: exit status 0 and no signal, nothing at all on standard output (even one
// empty line fails), and a text file that exists and is not empty. Output on standard error alone
// is tolerated.
TEST_F(PdfConverter, OnlyACleanRunWithTextCountsAsSuccess) {
  const struct {
    const char* name;
    std::string body;
    bool success;
  } cases[] = {
      {"clean, warning on standard error", "printf 'testo\\n' > \"$3\"\necho avviso >&2\n", true},
      {"warning on standard output", "printf 'testo\\n' > \"$3\"\necho 'Attenzione: font mancante'\n", false},
      {"one empty line on standard output", "printf 'testo\\n' > \"$3\"\necho\n", false},
      {"crashes after writing", "printf 'testo\\n' > \"$3\"\nkill -SEGV $$\n", false},
      {"fails after writing", "printf 'testo\\n' > \"$3\"\nexit 1\n", false},
      {"writes nothing", "exit 0\n", false},
      {"writes an empty text", ": > \"$3\"\n", false},
  };
  for (const auto& c : cases) {
    UseStandIn(c.body);
    const std::string text = dir / "testo convertito.txt";
    // Removing the text first stops the previous case's file from making "writes nothing" pass.
    fs::remove(text);
    EXPECT_EQ(ConvertPdfToText(test::Fixture(kRelazione), text), c.success) << c.name;
    EXPECT_FALSE(Exists(text + ".Esito.Txt")) << c.name;
  }
}

TEST_F(PdfConverter, ConverterGetsItsArgumentVectorAndEmptyInput) {
  // The script writes $0 and every argument NUL-separated, then the target of its standard input
  // via /proc, all into $3.
  UseStandIn("printf '%s\\0' \"$0\" \"$@\" > \"$3\"\nreadlink /proc/$$/fd/0 >> \"$3\"\n");
  // The name holds a quote, command substitutions, a semicolon and a newline; passed through a
  // shell it would run id or split into several words.
  const std::string pdf = dir / "it's $(id) `id`;\n-x.pdf";
  fs::copy_file(test::Fixture(kRelazione), pdf);
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  // Relative names, one of them looking like an option.
  const bool converted = ConvertPdfToText("it's $(id) `id`;\n-x.pdf", "-testo.txt");
  // The working folder is restored before the ASSERT, so a failure cannot leave the process inside
  // a folder that is about to be deleted.
  fs::current_path(previous);
  ASSERT_TRUE(converted);
  // Relative names arrive made absolute against the resolved folder, so "-testo.txt" starts with
  // "/" and cannot be read as an option.
  const std::string folder = fs::canonical(dir.path()).string() + "/";
  using namespace std::string_literals;
  // The "s" literals keep their embedded NULs; a plain literal would stop at the first "\0".
  // Expected vector: script path, "-layout", PDF, text file, and standard input read from
  // /dev/null.
  EXPECT_EQ(test::ReadFile(dir / "-testo.txt"), dir / "stand-in converter" + "\0-layout\0"s + folder +
                                                    "it's $(id) `id`;\n-x.pdf\0"s + folder + "-testo.txt\0/dev/null\n"s);
}

TEST_F(PdfConverter, NoConverterMeansFalse) {
  fs::create_directories(dir / "empty");
  test::ScopedEnvironment environment;
  environment.Set("PATH", dir / "empty");
  const std::string located = LocatePdfConverter();
  const bool converted = ConvertPdfToText(test::Fixture(kRelazione), dir / "out.txt");
  EXPECT_EQ(located, "");
  EXPECT_FALSE(converted);
  // Nothing may be created in the PATH folder that was searched.
  EXPECT_TRUE(fs::is_empty(dir.path() / "empty"));
  EXPECT_FALSE(Exists(dir / "out.txt.Esito.Txt"));
}

TEST_F(PdfConverter, OutcomeFileThatCannotBeOpenedThrowsAndIsStillRemoved) {
  // The stand-in puts a link where its standard output was, which the outcome
  // check refuses to follow.
  test::WriteFile(dir / "elsewhere", "");
  // rm -f comes first so that ln -s does not fail on the outcome file the converter's output
  // already created.
  UseStandIn("printf 'testo\\n' > \"$3\"\nrm -f \"$3.Esito.Txt\"\nln -s '" + (dir / "elsewhere") +
             "' \"$3.Esito.Txt\"\n");
  const std::string text = dir / "out.txt";
  try {
    ConvertPdfToText(test::Fixture(kRelazione), text);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // rfind at position 0 checks that the message starts with this prefix.
    EXPECT_EQ(std::string(e.what()).rfind("Unable to open file \"" + text + ".Esito.Txt\"", 0), 0u) << e.what();
  }
  EXPECT_FALSE(Exists(text + ".Esito.Txt"));
  // Only the link is removed; the file it pointed to stays.
  EXPECT_TRUE(Exists(dir / "elsewhere"));
}

// Here the failure is reported as false plus one message for the user (Italian text, "\r\n", then
// the path) rather than as an exception.
TEST_F(PdfConverter, OutcomeFileThatCannotBeDeletedBecomesAMessageForTheUser) {
  // A folder that is not empty stands where the outcome file was: it cannot be
  // unlinked, whoever runs the test.
  UseStandIn("printf 'testo\\n' > \"$3\"\nrm -f \"$3.Esito.Txt\"\nmkdir \"$3.Esito.Txt\"\n: > \"$3.Esito.Txt/x\"\n");
  const std::string text = dir / "out.txt";
  std::vector<std::string> messages;
  EXPECT_FALSE(ConvertPdfToText(test::Fixture(kRelazione), text, &messages));
  EXPECT_EQ(messages, (std::vector<std::string>{"Non riesco a cancellare il file\r\n" + text + ".Esito.Txt"}));
}

}  // namespace
}  // namespace scovadoc
