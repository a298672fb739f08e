// scovadoc-cli: the search run of the window, driven from a terminal or a script.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "CliFrontEnd.h"
#include "CliOptions.h"
#include "PdfConverter.h"
#include "ProgramSettings.h"
#include "ResultsTable.h"
#include "SearchReport.h"
#include "SearchRun.h"
#include "StandardMessages.h"
#include "StartupEnvironment.h"
#include "ThreadPool.h"
#include "UserInterface.h"
#include "Utf8.h"
#include "WorkDirectory.h"

namespace scovadoc {
namespace {

// Set only by OnInterrupt and read by TerminalInterface, so the run is stopped from ordinary code
// outside the signal handler.
volatile std::sig_atomic_t interruptRequested = 0;

// Only sets the flag and resets the handlers, both of which are allowed inside a signal handler.
extern "C" void OnInterrupt(int) {
  interruptRequested = 1;
  // A second Ctrl+C ends the program at once.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

// The terminal's side of the user interface: messages on standard error, and
// the stop button is Ctrl+C, noticed whenever the run lets events through.
class TerminalInterface : public UserInterface {
 public:
  // Keeps a reference to the caller's pointer rather than its value, so Main can point it at the
  // run after this object exists and clear it afterwards. While the pointer is null,
  // ProcessPendingEvents does nothing.
  explicit TerminalInterface(SearchRun*& run) : run_(run) {}
  void ProcessPendingEvents() override {
    // The checks keep Stop from being called when no search is running or the run already reports
    // an interruption.
    if (interruptRequested && run_ && run_->SearchInProgress() && !run_->Interrupted()) run_->Stop();
  }

 private:
  SearchRun*& run_;
};

// An interruption wins (130). Next, a refused request or any failed document gives 2. Otherwise
// the status is 0 when something was found and 1 when nothing was; for example, 3 found and 1
// failed gives 2.
int ExitStatus(bool refused, bool interrupted, size_t found, size_t failed) {
  if (interrupted) return 130;
  if (refused || failed > 0) return 2;
  return found > 0 ? 0 : 1;
}

int Main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  int exitCode = 0;
  auto options = ParseCommandLine(argc, argv, exitCode);
  // `exitCode` is only filled in when no options come back.
  if (!options) return exitCode;

  const std::string settingsFile = FindSettingsFile(options->ConfigFile);
  if (!settingsFile.empty()) {
    std::string error;
    if (!Settings().Load(settingsFile, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      // A settings file that fails to load is fatal only when the command line named it; a file
      // found elsewhere only reports its error and the run goes on.
      if (!options->ConfigFile.empty()) return 2;
    }
  }
  if (std::string message = InitStartupEnvironment(Settings()); !message.empty()) {
    std::fprintf(stderr, "%s\n", TerminalText(message).c_str());
    return 2;
  }
  InitWorkDirectory();
  InitConcurrency(MakerMode(), DevelopmentBuild());

  // The offered list depends on whether a PDF converter is found, so the same extension may be
  // accepted on one machine and refused on another.
  const std::vector<std::string> offered = ValidExtensions(!LocatePdfConverter().empty());
  if (options->ListExtensions) {
    for (const std::string& e : offered) std::printf("%s\n", e.c_str());
    return 0;
  }

  SearchRequest request;
  request.StartDirectories = options->Directories;
  request.SearchText = options->SearchText;
  request.Mask = options->Mask;
  request.Extensions = offered;
  // When no extensions are asked for, every offered one starts ticked; otherwise all start
  // unticked and only the named ones are ticked below, matched ignoring ASCII case ("PDF" ticks
  // "pdf").
  request.ExtensionTicked.assign(offered.size(), options->Extensions.empty());
  for (const std::string& wanted : options->Extensions) {
    bool known = false;
    for (size_t i = 0; i < offered.size(); ++i) {
      if (AsciiLower(offered[i]) == AsciiLower(wanted)) {
        request.ExtensionTicked[i] = true;
        known = true;
      }
    }
    // An unknown extension ends the program with 2 before any search starts, naming the offered
    // ones.
    if (!known) {
      std::string list;
      for (const std::string& e : offered) {
        if (!list.empty()) list += ' ';
        list += e;
      }
      std::fprintf(stderr, "Estensione del file non valida: \"%s\" (offerte: %s)\n", wanted.c_str(), list.c_str());
      return 2;
    }
  }
  request.SearchSubDirectories = options->SubDirectories;
  request.CaseSensitive = options->CaseSensitive;
  request.AllWords = options->AllWords;
  request.AnyWord = options->AnyWord;
  request.StandardSearch = !options->AllWords && !options->AnyWord;
  request.WholeWords = options->WholeWords;
  request.TidySpaces = options->Tidy;

  request.AnalysisOptionsShown = SiteMode();
  // Analysis options given outside site mode are refused, not ignored.
  if ((options->Analysis || !options->AnalysisTypes.empty()) && !SiteMode()) {
    std::fprintf(stderr, "Le opzioni di analisi sono disponibili solo presso il sito del cliente.\n");
    return 2;
  }
  const auto& types = AnalysisTypes();
  request.AnalysisOptimisation = options->Analysis;
  // In site mode with no types named, every analysis type is ticked; outside site mode none is. A
  // name matches either a type's code or its label, ignoring ASCII case.
  request.AnalysisTypeTicked.assign(types.size(), SiteMode() && options->AnalysisTypes.empty());
  for (const std::string& wanted : options->AnalysisTypes) {
    bool known = false;
    for (size_t i = 0; i < types.size(); ++i) {
      if (AsciiUpper(wanted) == AsciiUpper(types[i].Code) || AsciiUpper(wanted) == AsciiUpper(types[i].Label)) {
        request.AnalysisTypeTicked[i] = true;
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "Tipologia analisi sconosciuta: \"%s\"\n", wanted.c_str());
      return 2;
    }
  }
  // 0 keeps the default; a negative value becomes 1, and one above MaxConcurrency becomes
  // MaxConcurrency.
  if (options->Jobs != 0)
    SetRequestedConcurrency(static_cast<int16_t>(std::clamp<int>(options->Jobs, 1, MaxConcurrency)));

  // Paths go out while they are found only when no sort is asked for; otherwise they are printed
  // after the run from the collected rows.
  const bool streamPaths = options->Format == OutputFormat::Paths && options->SortColumn < 0;
  CliFrontEnd frontEnd(streamPaths);
  SearchRun* current = nullptr;
  TerminalInterface terminal(current);
  InstallUserInterface(&terminal);
  SearchRun run(frontEnd);
  current = &run;
  // The handlers go in only now, so an interrupt before this point ends the program at once.
  // SIGPIPE is ignored so that a closed output pipe makes writes fail instead of killing the
  // process.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::signal(SIGPIPE, SIG_IGN);

  run.Start(request);
  // Cleared once Start returns, so no later event can reach the run.
  current = nullptr;
  InstallUserInterface(nullptr);

  std::vector<FoundDocument>& rows = frontEnd.Rows();
  std::vector<ColumnSpec> columns = ResultColumns();
  // Sorting happens after the run, on the rows the front end collected.
  if (options->SortColumn >= 0)
    SortFoundDocuments(rows, options->SortColumn, ToggleSort(columns, options->SortColumn));
  switch (options->Format) {
    case OutputFormat::Paths:
      if (!streamPaths)
        for (const FoundDocument& d : rows) std::printf("%s\n", d.Path().c_str());
      break;
    case OutputFormat::Csv: std::fputs(CsvText(columns, rows).c_str(), stdout); break;
    case OutputFormat::Table:
      for (const std::string& line : ResultsAsTextTable(columns, rows)) std::printf("%s\n", line.c_str());
      break;
    case OutputFormat::Report:
      // A refused request prints no report.
      if (!frontEnd.Refused())
        for (const std::string& line : SearchReport(frontEnd.Request(), frontEnd.Status(), ResultsAsTextTable(columns, rows)))
          std::printf("%s\n", line.c_str());
      break;
  }
  std::fflush(stdout);
  DoneStartupEnvironment(false);
  return ExitStatus(frontEnd.Refused(), run.Interrupted(), rows.size(), run.FailedDocuments().size());
}

}  // namespace
}  // namespace scovadoc

int main(int argc, char** argv) { return scovadoc::Main(argc, argv); }
