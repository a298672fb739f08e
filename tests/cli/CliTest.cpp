/*
 * Runs the built command-line program against a small tree of text files with fixed modification
 * times. It checks the printed paths, the CSV, table and report formats, the exit statuses, the
 * requests it refuses, and the end of a run on SIGINT. Each test gets a fresh temporary folder
 * with an empty configuration file passed through --config. The expected texts are built from that
 * folder's path at run time, since the temporary root differs on every run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "RunProgram.h"
#include "ScopedEnvironment.h"
#include "TestSupport.h"

namespace scovadoc {
namespace {

// A full path, because RunAndCapture starts args[0] as given without searching PATH, and
// RefusedRequests narrows PATH.
const std::string kCli = std::string(SCOVADOC_BINARY_DIR) + "/cli/scovadoc-cli";

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.path().string();
    // Dates fixed at 01/02/2020 10:11:12 local time, so the outputs are known.
    Write("docs/alfa.txt", "il contratto di affitto\n");
    Write("docs/beta.txt", "nessuna parola utile\n");
    Write("docs/sotto/gamma.txt", "CONTRATTO firmato il giorno dopo, con molte parole in più\n");
    // Empty, so the program runs on its defaults; InterruptStopsTheRun overwrites it with a
    // converter setting.
    config = dir / "scovadoc.ini";
    test::WriteFile(config, "");
  }
  void Write(const std::string& name, const std::string& text) {
    test::WriteFile(dir / name, text);
    struct tm t {};
    // tm_year counts from 1900 and tm_mon from 0. tm_isdst -1 lets mktime work out daylight
    // saving, so the clock time the program shows is the one set here.
    t.tm_year = 120, t.tm_mon = 1, t.tm_mday = 1, t.tm_hour = 10, t.tm_min = 11, t.tm_sec = 12, t.tm_isdst = -1;
    struct timespec times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    ::utimensat(AT_FDCWD, (dir / name).c_str(), times, 0);
  }
  test::ProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {kCli, "--config", config});
    return test::RunAndCapture(args);
  }
  // Drops trailing newlines and keeps the text after the last remaining one: "a\nb\n\n" gives "b",
  // and text with no newline comes back whole.
  static std::string LastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
  }

  test::TempDir dir;
  std::string root, config;
};

TEST_F(CliTest, PathsOfTheFoundDocuments) {
  auto r = Cli({"--sort", "name", "contratto", root + "/docs"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, root + "/docs/alfa.txt\n" + root + "/docs/sotto/gamma.txt\n");
  // Two of the three text files matched; the duration varies, so only the start of the summary
  // line is compared.
  EXPECT_TRUE(LastLine(r.Err).starts_with("Files trovati: 2 su 3  -  Durata: ")) << r.Err;
}

TEST_F(CliTest, CsvTableAndReport) {
  auto csv = Cli({"--format", "csv", "--sort", "size", "contratto", root + "/docs"});
  // Fields are separated by semicolons and lines end in CRLF. Only fields holding a space are
  // quoted, so Tipo and the paths here stay bare. Sorted by size, 24 comes before 59.
  EXPECT_EQ(csv.Out,
            "\"Directory di appartenenza\";\"Nome del documento\";Tipo;\"Ultima modifica\";Dimensione\r\n" +
                root + "/docs;alfa.txt;txt;\"01/02/2020 10:11:12\";24\r\n" + root +
                "/docs/sotto;gamma.txt;txt;\"01/02/2020 10:11:12\";59\r\n");

  auto table = Cli({"--format", "table", "--sort", "size", "contratto", root + "/docs"});
  const std::string dirCol = root + "/docs/sotto";
  // The directory column is as wide as its longest value or its header, whichever is longer.
  const size_t w = std::max(dirCol.size(), std::string("Directory di appartenenza").size());
  auto pad = [](std::string s, size_t n) { return s + std::string(n - s.size(), ' '); };
  // 18, 4, 19 and 10 are the widths of the other columns. The 14 extra dashes plus the leading and
  // trailing space match a row's 16 border characters: "| ", four " | " and " |". Date and size
  // are right-aligned.
  EXPECT_EQ(table.Out, " " + std::string(w + 18 + 4 + 19 + 10 + 14, '-') + " \n" +
                           "| " + pad("Directory di appartenenza", w) +
                           " | Nome del documento | Tipo |     Ultima modifica | Dimensione |\n" +
                           " " + std::string(w + 18 + 4 + 19 + 10 + 14, '-') + " \n" +
                           "| " + pad(root + "/docs", w) + " | alfa.txt           | txt  | 01/02/2020 10:11:12 |         24 |\n" +
                           "| " + pad(dirCol, w) + " | gamma.txt          | txt  | 01/02/2020 10:11:12 |         59 |\n" +
                           " " + std::string(w + 18 + 4 + 19 + 10 + 14, '-') + " \n");

  auto report = Cli({"--format", "report", "-e", ".txt", "-w", "contratto", root + "/docs"});
  EXPECT_EQ(report.Status, 0);
  EXPECT_TRUE(report.Out.starts_with("Directory di partenza: " + root + "/docs\nFiles in cui cercare:  *\n"
                                     "Stringa da cercare:    contratto\nCerca anche nelle sottodir.\n"
                                     "Ricerca standard\nEstensioni valide:     .txt\nFiles trovati: 2 su 3  -  Durata: "))
      << report.Out;
  // After the summary come three empty lines and then the table's first rule.
  EXPECT_NE(report.Out.find("\n\n\n\n " + std::string(10, '-')), std::string::npos) << report.Out;
}

TEST_F(CliTest, ExitStatuses) {
  EXPECT_EQ(Cli({"contratto", root + "/docs"}).Status, 0);
  // 1 when nothing matches, kept apart from the 2 of a failure.
  EXPECT_EQ(Cli({"assente", root + "/docs"}).Status, 1);
  EXPECT_EQ(Cli({"contratto", root + "/missing"}).Status, 2) << "an unreadable start folder is a failure line";
  ::symlink("nowhere", (dir / "docs/rotto.txt").c_str());
  // The dangling symlink cannot be opened. Matches are still found in alfa and gamma, yet the run
  // ends with 2, and the failure is the first line on standard error.
  auto failed = Cli({"contratto", root + "/docs"});
  EXPECT_EQ(failed.Status, 2);
  EXPECT_EQ(failed.Err.substr(0, failed.Err.find('\n')), "Errore nell'apertura del file: \"" + root + "/docs/rotto.txt\"");
}

TEST_F(CliTest, RefusedRequests) {
  // A mask with a dot is refused before any search, so standard output stays empty.
  auto mask = Cli({"-m", "rel.odt", "contratto", root});
  EXPECT_EQ(mask.Status, 2);
  EXPECT_EQ(mask.Err, "Non è possibile indicare l'estensione.\nTogliere il carattere \".\"\n");
  EXPECT_EQ(mask.Out, "");
  auto empty = Cli({"", root});
  EXPECT_EQ(empty.Status, 2);
  EXPECT_EQ(empty.Err, "Manca compilazione per campo obbligatorio\n");
  auto ext = Cli({"-e", ".doc", "contratto", root});
  EXPECT_EQ(ext.Status, 2);
  EXPECT_TRUE(ext.Err.starts_with("Estensione del file non valida: \".doc\"")) << ext.Err;
  // No converter anywhere: ".pdf" is not offered.
  test::ScopedEnvironment environment;
  // Set on this process, so the child inherits it through environ; it is restored when environment
  // leaves scope at the test's end.
  environment.Set("PATH", "/nonexistent");
  auto pdf = Cli({"-e", ".pdf", "contratto", root});
  auto list = Cli({"--list-extensions"});
  EXPECT_EQ(pdf.Status, 2);
  // Compared whole, so the order of the listed extensions is checked too.
  EXPECT_EQ(list.Out, ".odt\n.ods\n.ott\n.odm\n.oth\n.ots\n.odg\n.otg\n.odp\n.otp\n.odf\n.txt\n");
}

// i / 100 spreads 3000 files over folders d0 to d29, 100 in each; for example, f2999 lands in d29.
TEST_F(CliTest, InterruptStopsTheRun) {
  // A large tree and one PDF whose stand-in converter never ends: once the
  // converter has started, Ctrl+C must end the run as the stop button does.
  // The text files do not match, so nothing fills the output pipe meanwhile.
  for (int i = 0; i < 3000; ++i) Write("big/d" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".txt", "altro\n");
  Write("big/zz.pdf", "%PDF-1.4");
  const std::string marker = dir / "converter-started";
  const std::string converter = dir / "hang.sh";
  // The script first creates the marker, so the test knows the converter was reached, then
  // replaces itself with a sleep that outlasts the test.
  test::WriteFile(converter, "#!/bin/sh\n: > '" + marker + "'\nexec sleep 3600\n");
  ::chmod(converter.c_str(), 0755);
  // Replaces the empty configuration so that the .pdf file goes to the script.
  test::WriteFile(config, "[pdf]\nconverter = " + converter + "\n");
  // The callback runs right after the spawn, before any output is read, and waits at most 6000 ×
  // 10 ms = 60 s for the marker.
  auto r = test::RunAndCapture({kCli, "--config", config, "-j", "2", "testo", root + "/big"}, [&](pid_t pid) {
    // Wait (bounded) for the converter to start, then interrupt.
    for (int i = 0; i < 6000 && !std::filesystem::exists(marker); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGINT);
  });
  // Without the marker, the interrupt would have come before the run was blocked in the converter.
  ASSERT_TRUE(std::filesystem::exists(marker));
  // 130 is 128 plus SIGINT's number 2, whether the program exits with it or dies of the signal.
  // The summary line checked below is what shows the program handled the interrupt itself.
  EXPECT_EQ(r.Status, 130) << r.Err;
  EXPECT_TRUE(LastLine(r.Err).starts_with("Ricerca interrotta dall'utente  -  Files trovati: ")) << r.Err;
}

}  // namespace
}  // namespace scovadoc
