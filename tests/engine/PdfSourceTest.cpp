// PDF documents searched through the engine with the real converter and with
// stand-ins, and the work folder checked after each search.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "PdfConverter.h"
#include "ProgramSettings.h"
#include "Ricerche.h"
#include "StartupEnvironment.h"
#include "ScopedEnvironment.h"
#include "TestSupport.h"
#include "WorkDirectory.h"

namespace scovadoc {
namespace {

namespace fs = std::filesystem;

// The "à" in the name checks that non-ASCII paths survive the trip to the converter.
const char kRelazione[] = "pdf/Relazione finale città.pdf";

// A work tag no other test program running at the same time uses.
std::string NewTag() {
  // The process id keeps tags apart between test programs and the counter keeps them apart within
  // one program. For example, the second call in process 123 gives "t123x2".
  static int counter = 0;
  return "t" + std::to_string(::getpid()) + "x" + std::to_string(++counter);
}

// Names in the work folder and the temporary folder that carry the tag: work
// files, outcome files, scripts.
std::vector<std::string> Leftovers(const std::string& tag) {
  // Matching "_" + tag + "_" keeps tag "t123x1" from matching files of "t123x12". "." and ".."
  // never match because they contain no underscore. A folder that cannot be opened is skipped.
  std::vector<std::string> found;
  for (const std::string& folder : {WorkDirectory(), TempFolder()}) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) continue;
    // folder + name assumes WorkDirectory() and TempFolder() end with a separator, as the work
    // name built at the link test also does.
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name).find("_" + tag + "_") != std::string::npos) found.push_back(folder + e->d_name);
    ::closedir(d);
  }
  return found;
}

// This polls every 10 ms for up to 3000 rounds (about 30 s) and then makes one last check.
bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

struct Outcome {
  int code;
  std::string message;
  std::vector<std::string> userMessages, leftovers;
};

// Each call uses a fresh engine and tag, so Leftovers sees only this search's files, checked after
// RicercaPerEstensione has returned. A null stop means the search cannot be stopped.
Outcome Search(const std::string& path, const std::string& text, const std::atomic<bool>* stop = nullptr) {
  TRicerche r;
  r.StopFlag = stop;
  r.SetSearchText(text);
  const std::string tag = NewTag();
  r.RicercaPerEstensione(path, tag);
  return {r.ResultCode, r.Message, r.UserMessages, Leftovers(tag)};
}

// This is the message the engine gives with code 2 when a PDF cannot be turned into text.
std::string UnreadableMessage(const std::string& path) { return "Errore nell'apertura del file: \"" + path + "\""; }

class PdfSource : public ::testing::Test {
 protected:
  // Without a usable work folder every PDF search would fail for reasons unrelated to the case
  // under test.
  void SetUp() override { ASSERT_TRUE(WorkDirectoryUsable()); }
  void TearDown() override { Settings().Set("pdf.converter", ""); }

  void UseStandIn(const std::string& body) {
    const std::string path = dir / "converter";
    test::WriteFile(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
    Settings().Set("pdf.converter", path);
  }

  test::TempDir dir;
};

// Codes: 0 found, 1 not found, 2 unreadable; messages stay empty for 0 and 1. Only ASCII letters
// fold, so "CITTà" matches "città" but "CITTÀ" does not. The run of spaces in the layout line must
// match exactly.
TEST_F(PdfSource, RealConverterFindsOrMisses) {
  const struct {
    const char* fixture;
    const char* text;
    int code;
  } cases[] = {
      {kRelazione, "approvato la relazione", 0},
      {kRelazione, "CITTà HA APPROVATO", 0},  // letter case folds on ASCII letters only
      {kRelazione, "CITTÀ HA APPROVATO", 1},
      {kRelazione, "Spese di viaggio                                  1.234,50", 0},
      {kRelazione, "zafferano", 1},
      {"pdf/text-features.pdf", "Ultima parola del paragrafo lungo: traguardo.", 0},
      {"pdf/text-features.pdf", "Frase 002 del paragrafo lungo", 1},  // wrapped across two lines
      {"pdf/spreadsheet.pdf", "MarcaODS", 0},
      {"pdf/presentation.pdf", "Dettaglio annidato", 0},
      {"pdf/blank-page.pdf", "qualunque", 1},
  };
  for (const auto& c : cases) {
    const Outcome o = Search(test::Fixture(c.fixture), c.text);
    EXPECT_EQ(o.code, c.code) << c.fixture << ": " << c.text;
    EXPECT_EQ(o.message, "");
    EXPECT_EQ(o.leftovers, std::vector<std::string>{});
  }
}

// The real converter fails on this file, which gives code 2 and the open-error message.
TEST_F(PdfSource, TruncatedPdfGivesCode2) {
  const Outcome o = Search(test::Fixture("pdf/truncated.pdf"), "x");
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.message, UnreadableMessage(test::Fixture("pdf/truncated.pdf")));
  EXPECT_EQ(o.leftovers, std::vector<std::string>{});
}

TEST_F(PdfSource, NamesAShellWouldMisreadReachTheConverterIntact) {
  // These names hold quotes, substitutions, operators, a newline, leading dashes, a leading space,
  // a glob and a backslash. Extensions with mixed case must still be recognised as PDF. The last
  // name is so long that the work name built from it, with its prefix, tag and suffixes, has to be
  // cut.
  const std::string names[] = {
      "Relazione finale città.pdf", "it's \"quoted\".pdf", "$HOME $(id) ${PATH}.pdf", "`id`.pdf", "a;b&c|d>e.pdf",
      "line\nbreak.pdf",            "-layout.pdf",         "--help.pdf",              " leading space.pdf",
      "*.pdf",                      "back\\slash.PDF",     "perché.Pdf",
      // long enough that the work and outcome names must be cut to fit
      std::string(120, 'a') + std::string(60, 'e') + "èèèèèèèèèèèèèèèèèèèèèèèèèèèèèèèèèèè.pdf",
  };
  for (const std::string& name : names) {
    const std::string path = dir / name;
    fs::copy_file(test::Fixture(kRelazione), path);
    const Outcome o = Search(path, "approvato la relazione");
    EXPECT_EQ(o.code, 0) << name;
    EXPECT_EQ(o.message, "") << name;
    EXPECT_EQ(o.leftovers, std::vector<std::string>{}) << name;
  }
  // The same names given relative to the current folder.
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  const Outcome dash = Search("-layout.pdf", "approvato la relazione");
  const Outcome quoted = Search("it's \"quoted\".pdf", "approvato la relazione");
  // The working folder is restored before any check can end the test.
  fs::current_path(previous);
  EXPECT_EQ(dash.code, 0);
  EXPECT_EQ(quoted.code, 0);
}

TEST_F(PdfSource, ALinkPlantedAtTheWorkFileIsReplacedNotFollowed) {
  const std::string victim = dir / "victim";
  test::WriteFile(victim, "unchanged");
  const std::string tag = NewTag();
  // This is the work name the engine builds for this tag: "Wrk_", the PDF name without ".pdf",
  // "_", the tag, "_.wrktmp". The outcome file is that name plus ".Esito.Txt".
  const std::string workFile = WorkDirectory() + "Wrk_Relazione finale città_" + tag + "_.wrktmp";
  fs::create_symlink(victim, workFile);
  fs::create_symlink(victim, workFile + ".Esito.Txt");
  TRicerche r;
  r.SetSearchText("approvato la relazione");
  r.RicercaPerEstensione(test::Fixture(kRelazione), tag);
  EXPECT_EQ(r.ResultCode, 0);
  // The victim keeps its content and no tagged name survives, so both links were replaced, not
  // written through, and then removed.
  EXPECT_EQ(test::ReadFile(victim), "unchanged");
  EXPECT_EQ(Leftovers(tag), std::vector<std::string>{});
}

TEST_F(PdfSource, MisbehavingConvertersGiveCode2AndLeaveNothing) {
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"warning on standard output", "printf 'approvato la relazione\\n' > \"$3\"\necho 'Warning: font'\n"},
      {"crashes", "printf 'approvato la relazione\\n' > \"$3\"\nkill -SEGV $$\n"},
      {"writes nothing", "exit 0\n"},
      {"fails", "exit 1\n"},
  };
  const std::string pdf = test::Fixture(kRelazione);
  for (const auto& c : cases) {
    UseStandIn(c.body);
    const Outcome o = Search(pdf, "approvato la relazione");
    EXPECT_EQ(o.code, 2) << c.name;
    EXPECT_EQ(o.message, UnreadableMessage(pdf)) << c.name;
    // Unlike an outcome file that cannot be deleted, these failures add no message for the user.
    EXPECT_EQ(o.userMessages, std::vector<std::string>{}) << c.name;
    EXPECT_EQ(o.leftovers, std::vector<std::string>{}) << c.name;
  }
}

TEST_F(PdfSource, StopEndsAConverterThatNeverFinishes) {
  // The second stand-in ignores SIGTERM and must be killed.
  const std::string marker = dir / "started";
  // The first script ends on SIGTERM through exec; the second traps TERM and loops, so the engine
  // must go on and kill it.
  const std::string bodies[] = {
      ": > '" + marker + "'\nexec sleep 1000\n",
      "trap '' TERM\n: > '" + marker + "'\nwhile :; do sleep 1; done\n",
  };
  for (const std::string& body : bodies) {
    UseStandIn(body);
    fs::remove(marker);
    std::atomic<bool> stop{false};
    Outcome o;
    std::thread worker([&] { o = Search(test::Fixture(kRelazione), "approvato", &stop); });
    // The script creates the marker only once it is running, so the stop arrives during the
    // conversion and not before it.
    const bool started = WaitFor([&] { return fs::exists(marker); });
    stop = true;
    // The join comes before the ASSERT: returning early with a joinable thread would call
    // std::terminate.
    worker.join();
    ASSERT_TRUE(started);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.message, UnreadableMessage(test::Fixture(kRelazione)));
    EXPECT_EQ(o.leftovers, std::vector<std::string>{});
  }
}

TEST_F(PdfSource, NoConverterGivesCode2) {
  fs::create_directories(dir / "empty");
  test::ScopedEnvironment environment;
  environment.Set("PATH", dir / "empty");
  const std::string located = LocatePdfConverter();
  const Outcome o = Search(test::Fixture(kRelazione), "approvato");
  EXPECT_EQ(located, "");
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.leftovers, std::vector<std::string>{});
}

// Tags are filled before each thread starts and each thread writes only its own slot in codes, so
// the vectors, sized in advance, are never resized while in use.
TEST_F(PdfSource, EightSameNamedPdfsAtOnceKeepTheirTextsApart) {
  // Even folders hold the report, odd ones the blank page, all named alike: a
  // shared work file would hand one search another's text.
  constexpr int kCount = 8;
  std::vector<std::string> tags(kCount);
  std::vector<int> codes(kCount, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kCount; ++i) {
    const std::string path = dir / ("cartella" + std::to_string(i) + "/documento.pdf");
    fs::create_directories(fs::path(path).parent_path());
    // The expected codes alternate, 0 for the report and 1 for the blank page, so a swapped text
    // shows up as a wrong code.
    fs::copy_file(test::Fixture(i % 2 == 0 ? kRelazione : "pdf/blank-page.pdf"), path);
    tags[i] = NewTag();
    threads.emplace_back([&, i, path] {
      TRicerche r;
      r.SetSearchText("approvato la relazione");
      r.RicercaPerEstensione(path, tags[i]);
      codes[i] = r.ResultCode;
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(codes[i], i % 2 == 0 ? 0 : 1) << i;
    EXPECT_EQ(Leftovers(tags[i]), std::vector<std::string>{}) << i;
  }
}

TEST_F(PdfSource, EightSimultaneousConversionsUseEightWorkFiles) {
  // Each stand-in waits until all eight are running, notes its text file, and
  // writes the name of its PDF's folder as the text.
  constexpr int kCount = 8;
  fs::create_directories(dir / "barrier");
  // Each script drops a file named after its process id into barrier and waits for eight such
  // files, for at most 3000 rounds of 0.01 s. It logs its $3 only if all eight showed up, then
  // writes "contenuto" plus its PDF's folder name as the text.
  UseStandIn("d='" + (dir / "barrier") + "'\n"
             ": > \"$d/$$\"\n"
             "i=0\n"
             "while [ $(ls \"$d\" | wc -l) -lt 8 ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
             "[ $(ls \"$d\" | wc -l) -ge 8 ] && printf '%s\\n' \"$3\" >> '" + (dir / "log") + "'\n"
             "printf 'contenuto %s\\n' \"$(basename \"$(dirname \"$2\")\")\" > \"$3\"\n");
  std::vector<std::string> tags(kCount);
  std::vector<int> codes(kCount, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kCount; ++i) {
    const std::string folder = "cartella" + std::to_string(i);
    const std::string path = dir / (folder + "/documento.pdf");
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(test::Fixture(kRelazione), path);
    tags[i] = NewTag();
    threads.emplace_back([&, i, path, folder] {
      TRicerche r;
      // Each search looks for its own folder name, so it finds text only from its own conversion.
      r.SetSearchText("contenuto " + folder);
      r.RicercaPerEstensione(path, tags[i]);
      codes[i] = r.ResultCode;
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> workFiles;
  std::istringstream log(test::ReadFile(dir / "log"));
  for (std::string line; std::getline(log, line);) workFiles.insert(line);
  // Eight distinct logged names means eight work files existed at the same time; a barrier that
  // timed out logs fewer lines.
  EXPECT_EQ(workFiles.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(codes[i], 0) << i;
    EXPECT_EQ(Leftovers(tags[i]), std::vector<std::string>{}) << i;
  }
}

}  // namespace
}  // namespace scovadoc
