/*
 * Tests the desktop integration helpers: quoting for sh and for desktop entries, decoding of file
 * URIs, context-menu files for three file managers, launcher files, the help-file lookup and the
 * check for a running program. Most tests write what the code produces into a temporary folder and
 * run it the way the desktop would. That means sh, GLib through a Python helper script, or the
 * desktop-file validator, with a copied argument recorder as the target. The recorded
 * NUL-separated arguments are compared, and no PWNED file may appear, so each hostile folder or
 * program name must arrive as one unchanged argument. Fixtures install a message-recording
 * interface or point HOME and the XDG variables into the temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "ChildProcess.h"
#include "ProgramPaths.h"
#include "ScopedEnvironment.h"
#include "ShellIntegration.h"
#include "TestSupport.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

namespace fs = std::filesystem;

mode_t Mode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs a program to its end; its exit status (-1 when it did not end normally)
// and, through `output`, its standard output.
int RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
               std::string* output = nullptr, const std::string& workingFolder = {}) {
  test::ChildProcess child;
  // Standard output is captured only when `output` is given.
  if (!child.Start(argv, environment, output != nullptr, workingFolder)) return -1;
  if (output)
    for (std::string line; !(line = child.ReadLine()).empty();) *output += line + "\n";
  const int status = child.Wait();
  // A failed start and a death by signal both give -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// desktop-file-validate's verdict: "" when the file is valid, else its report.
std::string ValidationErrors(const std::string& path) {
  std::string output;
  const int status = RunProgram({"/usr/bin/desktop-file-validate", path}, {}, &output);
  // A zero status alone is not enough: any "error" in the report fails the check.
  if (status == 0 && output.find("error") == std::string::npos) return "";
  return "status " + std::to_string(status) + ": " + output;
}

// Folder names that would each change a command if any format let them through.
const std::vector<std::string> kHostileNames = {
    "plain",
    "with space",
    "it's",
    "say \"hi\"",
    "$(touch PWNED)",
    "`touch PWNED`",
    "back\\slash",
    "-platformpluginpath",
    "semi;colon&and|pipe",
    "per%cent %f %U",
    "tab\there",
    "new\nline",
    "à è ì",
    "'\"'\"'",
    "$HOME",
    "*",
};

TEST(RegistryFile, AddsAndRemovesTheFolderEntryWithEscapedPaths) {
  const std::string exe = "C:\\Tools\\Scovadoc.exe";
  // The file name is the program's base name without ".exe", with "_Togli" added for the removing
  // file.
  EXPECT_EQ(RegistryFileName(exe, false), "Scovadoc.reg");
  EXPECT_EQ(RegistryFileName(exe, true), "Scovadoc_Togli.reg");
  EXPECT_EQ(RegistryFileText(exe, false),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n"
            "[HKEY_CLASSES_ROOT\\directory\\shell\\Scovadoc]\r\n"
            "\"Icon\"=\"C:\\\\Tools\\\\Scovadoc.exe,0\"\r\n"
            "@=\"Scovadoc\"\r\n"
            "\r\n"
            "[HKEY_CLASSES_ROOT\\directory\\shell\\Scovadoc\\command]\r\n"
            "@=\"C:\\\\Tools\\\\Scovadoc.exe \\\"%1\\\"\"\r\n");
  // The removing text differs only by the "-" before each key name; inside values each backslash
  // is doubled and the quotes around %1 are escaped.
  EXPECT_EQ(RegistryFileText(exe, true),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n"
            "[-HKEY_CLASSES_ROOT\\directory\\shell\\Scovadoc]\r\n"
            "\"Icon\"=\"C:\\\\Tools\\\\Scovadoc.exe,0\"\r\n"
            "@=\"Scovadoc\"\r\n"
            "\r\n"
            "[-HKEY_CLASSES_ROOT\\directory\\shell\\Scovadoc\\command]\r\n"
            "@=\"C:\\\\Tools\\\\Scovadoc.exe \\\"%1\\\"\"\r\n");
}

TEST(Quoting, EachFormatEscapesItsOwnSpecialCharacters) {
  // A single quote ends the quoted run, is written as \' and reopens it, so it's becomes 'it'\''s
  // $HOME'; nothing else inside single quotes is special.
  EXPECT_EQ(ShellQuote("it's $HOME"), "'it'\\''s $HOME'");
  EXPECT_EQ(ShellQuote(""), "''");
  // Exec quoting first (\ " ` $ and %), then the string escape of the file.
  EXPECT_EQ(DesktopExecArgument("/a b/c"), "\"/a b/c\"");
  // Trace: exec quoting turns a"b`c$d%e into a\"b\`c\$d%%e inside double quotes, and the entry's
  // string escape then doubles each backslash, giving a\\"b\\`c\\$d%%e.
  EXPECT_EQ(DesktopExecArgument("a\"b`c$d%e"), "\"a\\\\\"b\\\\`c\\\\$d%%e\"");
  EXPECT_EQ(DesktopExecArgument("back\\slash"), "\"back\\\\\\\\slash\"");
  // A leading space becomes \s, a tab \t, a line break \n and a backslash \\, so the value
  // survives the entry file's own unescaping.
  EXPECT_EQ(DesktopEntryValue(" lead\ttab\nline\\"), "\\slead\\ttab\\nline\\\\");
}

TEST(StartDirectoryArgument, AFileUriBecomesItsPath) {
  const struct {
    const char* argument;
    const char* directory;
  } cases[] = {
      {"/home/u/Documenti", "/home/u/Documenti"},
      {"file:///home/u/Documenti%20vecchi", "/home/u/Documenti vecchi"},
      {"file://localhost/tmp/%C3%A0%22'%24", "/tmp/à\"'$"},
      {"file:///tmp/a%0Ab", "/tmp/a\nb"},
      {"file://server/share", "file://server/share"},
      {"file:///tmp/bad%2", "file:///tmp/bad%2"},
      {"file:///tmp/nul%00", "file:///tmp/nul%00"},
      {"relative/dir", "relative/dir"},
  };
  // Only a local URI, with an empty host or localhost, is decoded. Another host, a broken escape
  // such as %2, or an encoded NUL leaves the argument as it is, and so do plain and relative
  // paths.
  for (const auto& c : cases) EXPECT_EQ(StartDirectoryFromArgument(c.argument), c.directory) << c.argument;
}

class ContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallUserInterface(&ui_);
    // The program stands in a folder whose name is hostile itself.
    fs::create_directories(programFolder_);
    // The recorder, copied under the name scovadoc, is the program the entries start; RECORD_FILE
    // tells it where to write.
    fs::copy_file(SCOVADOC_ARGV_RECORDER, program_);
    environment_.Set("RECORD_FILE", record_);
  }
  void TearDown() override { InstallUserInterface(nullptr); }

  struct Recorder : UserInterface {
    std::vector<std::string> messages;
    void ShowMessage(const std::string&, const std::string& text) override { messages.push_back(text); }
  };

  // What the recorder was started with; empty when it did not run.
  std::vector<std::string> Recorded() {
    test::WaitUntil([&] { return fs::exists(record_); });
    std::vector<std::string> argv = test::SplitAtNul(test::ReadFile(record_));
    // Removing the record keeps the next run's result apart from this one.
    fs::remove(record_);
    return argv;
  }

  // Matches on the end of the path, so tests need not spell out the data folder.
  const ContextMenuFile* Find(const std::vector<ContextMenuFile>& files, const std::string& tail) {
    for (const auto& f : files)
      if (f.Path.size() >= tail.size() && f.Path.compare(f.Path.size() - tail.size(), tail.size(), tail) == 0)
        return &f;
    return nullptr;
  }

  Recorder ui_;
  test::TempDir dir_;
  test::ScopedEnvironment environment_;
  std::string dataHome_ = dir_ / "data";
  // One folder name holds quotes, command substitutions, a backslash and ; & |, all of which every
  // entry must carry through.
  std::string programFolder_ = dir_ / "prog 'q' \"dq\" $(touch PWNED) `touch PWNED` \\b ;&|";
  std::string program_ = programFolder_ + "/scovadoc";
  std::string record_ = dir_ / "record";
};

TEST_F(ContextMenuTest, AddsAndRemovesTheEntryOfEachFileManager) {
  ASSERT_TRUE(WriteContextMenuEntries(false, program_, dataHome_));
  const std::string dolphin = dataHome_ + "/kio/servicemenus/scovadoc.desktop";
  const std::string nautilus = dataHome_ + "/nautilus/scripts/Scovadoc";
  const std::string nemo = dataHome_ + "/nemo/actions/scovadoc.nemo_action";
  // The two files that get launched are executable, and the action file is plain data.
  EXPECT_EQ(Mode(dolphin), 0755u);
  EXPECT_EQ(Mode(nautilus), 0755u);
  EXPECT_EQ(Mode(nemo), 0644u);
  EXPECT_EQ(ValidationErrors(dolphin), "");
  // Writing again replaces the files; removing twice is no error.
  ASSERT_TRUE(WriteContextMenuEntries(false, program_, dataHome_));
  ASSERT_TRUE(WriteContextMenuEntries(true, program_, dataHome_));
  EXPECT_FALSE(fs::exists(dolphin));
  EXPECT_FALSE(fs::exists(nautilus));
  EXPECT_FALSE(fs::exists(nemo));
  EXPECT_TRUE(WriteContextMenuEntries(true, program_, dataHome_));
  EXPECT_TRUE(ui_.messages.empty());
  // Only the three files, nothing left beside them.
  int files = 0;
  // Only regular files are counted, so folders created on the way may remain.
  for (const auto& entry : fs::recursive_directory_iterator(dataHome_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 0);
}

TEST_F(ContextMenuTest, AProgramPathWithALineBreakIsRefused) {
  // A program path with a line break yields no files; writing fails with exactly one message and
  // creates no folder.
  EXPECT_TRUE(ContextMenuFiles("/opt/a\nb/scovadoc", dataHome_).empty());
  EXPECT_FALSE(WriteContextMenuEntries(false, "/opt/a\nb/scovadoc", dataHome_));
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_FALSE(fs::exists(dataHome_));
}

// Dolphin expands %f the way GLib does: the entry is started by GLib with each
// hostile folder, and the program must receive exactly that folder.
TEST_F(ContextMenuTest, TheDolphinEntryPassesAnyFolderAsOneArgument) {
  const auto files = ContextMenuFiles(program_, dataHome_);
  const ContextMenuFile* dolphin = Find(files, "/kio/servicemenus/scovadoc.desktop");
  ASSERT_NE(dolphin, nullptr);
  const std::string path = dir_ / "scovadoc.desktop";
  test::WriteFile(path, dolphin->Text);
  EXPECT_EQ(ValidationErrors(path), "");
  // The action that Dolphin shows runs the same command line as the entry.
  const auto exec = dolphin->Text.find("\nExec=");
  // The substring starts at the line's leading "\n" and stops before the next one, so `line` is
  // "\nExec=..." and fits between the Name line and a closing line break.
  const auto line = dolphin->Text.substr(exec, dolphin->Text.find('\n', exec + 1) - exec);
  EXPECT_NE(dolphin->Text.find("[Desktop Action scovadoc]\nName=Scovadoc" + line + "\n"), std::string::npos);

  for (const std::string& name : kHostileNames) {
    const std::string folder = dir_ / ("folders/" + name);
    fs::create_directories(folder);
    // The helper launches the entry with the folder as the selected file, expanding %f as GLib
    // does.
    ASSERT_EQ(RunProgram({SCOVADOC_PYTHON3, SCOVADOC_TEST_SCRIPTS "/glib_desktop.py", "launch", path, folder}), 0);
    EXPECT_EQ(Recorded(), std::vector<std::string>{folder}) << name;
  }
  // Both the temporary folder and the current one are checked, because an injected "touch PWNED"
  // would create its file in the working folder.
  EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
  EXPECT_FALSE(fs::exists("PWNED"));
}

TEST_F(ContextMenuTest, TheNautilusScriptPassesAnyFolderAsOneArgument) {
  const auto files = ContextMenuFiles(program_, dataHome_);
  const ContextMenuFile* nautilus = Find(files, "/nautilus/scripts/Scovadoc");
  ASSERT_NE(nautilus, nullptr);
  const std::string script = dir_ / "Scovadoc";
  test::WriteFile(script, nautilus->Text);
  ::chmod(script.c_str(), 0755);
  const std::string parent = dir_ / "folders";
  fs::create_directories(parent);

  for (const std::string& name : kHostileNames) {
    const std::string folder = parent + "/" + name;
    // Nautilus names the selection in a variable, one path a line...
    if (name.find('\n') == std::string::npos) {
      // The second listed path, which was never created, must not be passed on. A name with a line
      // break cannot be listed one per line, so it takes only the argument route.
      ASSERT_EQ(RunProgram({script}, {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", folder + "\n" + parent + "/second\n"}}),
                0);
      EXPECT_EQ(Recorded(), std::vector<std::string>{folder}) << name;
    }
    // ...and as arguments relative to the folder it shows.
    ASSERT_EQ(RunProgram({script, name}, {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", ""}}, nullptr, parent), 0);
    // Arguments are taken relative to the working folder the script starts in, here `parent`,
    // while the variable is empty.
    EXPECT_EQ(Recorded(), std::vector<std::string>{parent + "/" + name}) << name;
  }
  // A relative path in the variable never reaches the program as an option.
  ASSERT_EQ(RunProgram({script}, {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", "-platform\n"}}, nullptr, parent), 0);
  // "-platform" joined with the working folder becomes an absolute path.
  EXPECT_EQ(Recorded(), std::vector<std::string>{parent + "/-platform"});
  // Nothing selected: nothing started.
  ASSERT_EQ(RunProgram({script}, {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", ""}}), 0);
  // The script still exits with 0 when nothing was selected.
  EXPECT_FALSE(fs::exists(record_));
  EXPECT_FALSE(fs::exists(parent + "/PWNED"));
  EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
}

// Nemo puts the selection into Exec as a double-quoted file:// URI and splits
// the line like GLib does; the program turns the URI back into the folder.
TEST_F(ContextMenuTest, TheNemoActionPassesAnyFolderAsOneUri) {
  // A separate program path is used here, because only the words that GLib splits from Exec are
  // checked and the recorder is not started.
  const std::string program = dir_ / "plain prog 'q' \"dq\" $x `y` \\b/scovadoc";
  const auto files = ContextMenuFiles(program, dataHome_);
  const ContextMenuFile* nemo = Find(files, "/nemo/actions/scovadoc.nemo_action");
  ASSERT_NE(nemo, nullptr);
  const std::string action = dir_ / "scovadoc.nemo_action";
  test::WriteFile(action, nemo->Text);
  const std::string words = dir_ / "words";
  for (const std::string& name : kHostileNames) {
    const std::string folder = dir_ / ("folders/" + name);
    // The "nemo" mode writes the split command words, NUL-separated, into `words`.
    ASSERT_EQ(RunProgram({SCOVADOC_PYTHON3, SCOVADOC_TEST_SCRIPTS "/glib_desktop.py", "nemo", action, folder, words}),
              0)
        << name;
    const auto argv = test::SplitAtNul(test::ReadFile(words));
    ASSERT_EQ(argv.size(), 2u) << name;
    EXPECT_EQ(argv[0], program);
    // The second word is the folder as a file URI, which StartDirectoryFromArgument must turn back
    // into exactly that folder.
    EXPECT_EQ(StartDirectoryFromArgument(argv[1]), folder) << name;
  }
  // Nemo would read "%" in the program path as a field code: no action then.
  EXPECT_EQ(Find(ContextMenuFiles("/opt/100%/scovadoc", dataHome_), ".nemo_action"), nullptr);
  // Only the action file is left out, and the other two are still produced.
  EXPECT_EQ(ContextMenuFiles("/opt/100%/scovadoc", dataHome_).size(), 2u);
}

class ShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // HOME points into the temporary folder and the XDG overrides are unset, so the default
    // locations are derived from HOME.
    environment_.Set("HOME", home_);
    environment_.Set("XDG_CONFIG_HOME", std::nullopt);
    environment_.Set("XDG_DATA_HOME", std::nullopt);
    environment_.Set("RECORD_FILE", record_);
  }
  test::TempDir dir_;
  test::ScopedEnvironment environment_;
  std::string home_ = dir_ / "home";
  std::string record_ = dir_ / "record";
};

TEST_F(ShortcutTest, PlacesFollowTheUsersFolders) {
  EXPECT_EQ(ShortcutFolder(1), home_ + "/.config/autostart/");
  EXPECT_EQ(ShortcutFolder(2), home_ + "/Desktop/");
  EXPECT_EQ(ShortcutFolder(3), home_ + "/.local/share/applications/");
  // Place 4 has no folder.
  EXPECT_EQ(ShortcutFolder(4), "");
  test::WriteFile(home_ + "/.config/user-dirs.dirs",
                  "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Scrivania \\\"mia\\\"\"\n");
  // In user-dirs.dirs, $HOME is expanded, \" is unescaped, and comments and other keys are
  // ignored.
  EXPECT_EQ(ShortcutFolder(2), home_ + "/Scrivania \"mia\"/");
  test::WriteFile(home_ + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
  EXPECT_EQ(ShortcutFolder(2), "/srv/desk/");
  environment_.Set("XDG_CONFIG_HOME", dir_ / "config");
  environment_.Set("XDG_DATA_HOME", dir_ / "data");
  EXPECT_EQ(ShortcutFolder(1), dir_ / "config/autostart/");
  // With XDG_CONFIG_HOME moved, user-dirs.dirs is looked for there, where none exists, so the
  // desktop falls back to home/Desktop.
  EXPECT_EQ(ShortcutFolder(2), home_ + "/Desktop/");
  EXPECT_EQ(ShortcutFolder(3), dir_ / "data/applications/");
}

TEST_F(ShortcutTest, LaunchersAreValidAndStartTheTargetWithItsArgumentsInItsFolder) {
  // No "%" here: GLib looks the program up before it expands "%%" (the
  // arguments carry one instead).
  const std::string folder = dir_ / "prog 'q' \"dq\" $(touch PWNED) `x` \\b";
  const std::string target = folder + "/scovadoc";
  fs::create_directories(folder);
  fs::copy_file(SCOVADOC_ARGV_RECORDER, target);
  // "%U" must arrive literally rather than be read as a field code, and the empty word must still
  // count as one argument.
  const std::vector<std::string> arguments = {"a b", "it's", "$HOME", "%U", "back\\slash", "\"", ""};

  // Place 9 takes the name as a full path; ".desktop" is added, and a differently cased extension
  // such as ".DESKTOP" is replaced by it.
  const struct {
    int place;
    std::string name, path;
  } cases[] = {
      {1, "scovadoc", home_ + "/.config/autostart/scovadoc.desktop"},
      {2, "Scovadoc", home_ + "/Desktop/Scovadoc.desktop"},
      {3, "Scovadoc.DESKTOP", home_ + "/.local/share/applications/Scovadoc.desktop"},
      {9, dir_ / "elsewhere/x", dir_ / "elsewhere/x.desktop"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(CreateShortcut(target, c.name, c.place, arguments)) << c.place;
    ASSERT_TRUE(fs::exists(c.path)) << c.path;
    EXPECT_EQ(Mode(c.path), 0755u);
    EXPECT_EQ(ValidationErrors(c.path), "") << c.path;
    ASSERT_EQ(RunProgram({SCOVADOC_PYTHON3, SCOVADOC_TEST_SCRIPTS "/glib_desktop.py", "launch", c.path}), 0);
    test::WaitUntil([&] { return fs::exists(record_); });
    EXPECT_EQ(test::SplitAtNul(test::ReadFile(record_)), arguments) << c.path;
    // This recorder writes its working folder with no trailing line break, and the launcher must
    // start the target in the target's own folder.
    EXPECT_EQ(test::ReadFile(record_ + ".pwd"), folder);
    fs::remove(record_);
  }
  // The Name line is the name given, without the extension.
  EXPECT_NE(test::ReadFile(cases[1].path).find("\nName=Scovadoc\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder + "/PWNED"));
  // A line break in the name or in an argument makes CreateShortcut fail.
  EXPECT_FALSE(CreateShortcut(target, "line\nbreak", 2));
  EXPECT_FALSE(CreateShortcut(target, "x", 2, {"line\nbreak"}));
}

TEST(HelpFile, BesideTheProgramElseInstalledElseBeside) {
  test::TempDir dir;
  const std::string base = dir / "bin/scovadoc";
  // With neither file present, the path beside the program is returned.
  EXPECT_EQ(HelpFilePath(base), dir / "bin/help/index.html");
  test::WriteFile(dir / "share/scovadoc/help/index.html", "<html></html>");
  // The installed copy under share/scovadoc/help, reached from the parent of bin, is used when
  // only it exists.
  EXPECT_EQ(HelpFilePath(base), dir / "share/scovadoc/help/index.html");
  test::WriteFile(dir / "bin/help/index.html", "<html></html>");
  // Once a copy beside the program exists, it is preferred over the installed one.
  EXPECT_EQ(HelpFilePath(base), dir / "bin/help/index.html");
  // Without an argument the lookup starts from the running program's folder.
  EXPECT_EQ(HelpFilePath(), ProgramFolder() + "help/index.html");
}

// The help page explains every control, option and menu of the window, is well
// formed and loads nothing from outside.
TEST(HelpPage, IsACompleteSelfContainedItalianPage) {
  const std::string page = test::ReadFile(SCOVADOC_HELP_PAGE);
  ASSERT_FALSE(page.empty());
  std::string problems;
  // The checker's report is shown when it exits with a nonzero status.
  EXPECT_EQ(RunProgram({SCOVADOC_PYTHON3, SCOVADOC_TEST_SCRIPTS "/check_html.py", SCOVADOC_HELP_PAGE}, {}, &problems),
            0)
      << problems;
  EXPECT_NE(page.find("<html lang=\"it\">"), std::string::npos);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  // Each of these would load something from outside the page.
  for (const char* outside : {"http:", "https:", "<script", "<img", "<iframe", "@import"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  const char* const captions[] = {
      "Directory di partenza:",
      "Nuova Dir",
      "Aggiungi Dir",
      "Files in cui cercare:",
      "Stringa da cercare:",
      "Cerca anche nelle sottodir.",
      "Confronta Maiuscole/Minuscole",
      "Solo parole intere",
      "Sistema spazi doppi e tabulazioni",
      "Cosa cercare:",
      "Ricerca standard",
      "Tutte le parole",
      "Almeno una parola",
      "Inizia la ricerca",
      "Interrompi",
      "N° di ricerche contemporanee:",
      "Ottimizzazione analisi",
      "Opzioni avanzate:",
      "Cerca solo se analisi di tipo:",
      "Estensioni valide:",
      "Seleziona Tutto",
      "Deseleziona Tutto",
      "Salva i risultati della ricerca su file",
      "Salva tabella in formato CSV",
      "Apri la directory",
      "Directory di appartenenza",
      "Nome del documento",
      "Tipo",
      "Ultima modifica",
      "Dimensione",
      "Inizializza tutti i campi",
      "Aggiungi a menù contestuale directories",
      "Togli da menù contestuale directories",
      "Crea icona sul Desktop",
      "Crea icona in \"Avvio veloce\"",
      "Contenuti guida",
      "Informazioni su Scovadoc",
      "Verifica aggiornamenti",
      "Copia i messaggi negli appunti",
      "Stampa lista messaggi",
      "Salva i messaggi",
      "Invia messaggi tramite email",
      "Trova successivo",
      "Copia riga selezionata in memoria",
      "Chiudi la visualizzazione dei messaggi",
      "Elenco documenti che non sono riuscito ad aprire",
      "Esito della ricerca",
      "Interrompere istanza",
      "scovadoc.ini",
      "__DK_NewAgg",
  };
  // Each caption of the window must appear verbatim in the page.
  for (const char* caption : captions) EXPECT_NE(page.find(caption), std::string::npos) << caption;
}

TEST(ProgramFiles, FallsBackOnlyWhenTheFileIsMissing) {
  // Both paths lack a file, so every "Programmi" is replaced, twice in the second case, while an
  // existing file comes back unchanged.
  EXPECT_EQ(ProgramFilesFallback("C:\\Programmi\\FreeCommander XE\\FreeCommander.exe"),
            "C:\\Program Files (x86)\\FreeCommander XE\\FreeCommander.exe");
  EXPECT_EQ(ProgramFilesFallback("/Programmi/a/Programmi"), "/Program Files (x86)/a/Program Files (x86)");
  EXPECT_EQ(ProgramFilesFallback(SCOVADOC_ARGV_RECORDER), SCOVADOC_ARGV_RECORDER);
}

TEST(ProgramRunning, SeesTheProgramAndItsPendingCopy) {
  test::TempDir dir;
  // The temporary folder's name makes the program name unique, so no other running process can
  // match it.
  const std::string name = "running_" + dir.path().filename().string();
  const std::string program = dir / name;
  const std::string copy = dir / (name + "__DK_NewAgg");
  fs::copy_file(SCOVADOC_INSTANCE_PROBE, copy);
  EXPECT_FALSE(IsProgramRunning(program));
  test::ChildProcess child;
  // Only the copy with the "__DK_NewAgg" suffix runs, yet IsProgramRunning must report the plain
  // name as running; the environment points the probe's runtime and temporary locations at this
  // folder.
  ASSERT_TRUE(child.Start({copy}, {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", dir.path().string()}}));
  EXPECT_TRUE(test::WaitUntil([&] { return IsProgramRunning(program); }));
  // An empty name does not count as running.
  EXPECT_FALSE(IsProgramRunning(""));
}

}  // namespace
}  // namespace scovadoc
