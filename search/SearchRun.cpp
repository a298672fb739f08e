/*
 * Drives one search on the main thread. Start validates the request, creates a fresh pool, and has
 * Collect run the walker into a candidate list. Start then filters each candidate and passes it to
 * DispatchDocument, which claims a slot and starts a worker, and finally waits for all workers.
 * Workers report back through the WorkerOwner overrides, which run inside ServeMainThread
 * hand-overs. failed_ gathers every failure line for the closing display, and interrupted_, set by
 * Stop, ends the dispatch loop at its next check.
 */
#include "SearchRun.h"

#include <unistd.h>

#include <system_error>
#include <thread>

#include "CercaFile.h"
#include "FormatThousands.h"
#include "ProgramSettings.h"
#include "StartupEnvironment.h"
#include "TimeTexts.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

constexpr const char* kCollecting = "Creazione dell'elenco dei files su cui fare la ricerca";
constexpr const char* kWaiting = "In attesa che i lavori in sospeso terminino";

}  // namespace

// The refusal's code and text go straight to the standard message box.
void SearchFrontEnd::RequestRefused(const RequestRefusal& refusal) {
  ShowStandardMessage(refusal.Code, refusal.Text);
}

void SearchFrontEnd::ShowUserMessage(const std::string& text) { ShowStandardMessage(0, text); }

// The mounts are read from the settings once, at construction, and the process id is also fixed
// here.
SearchRun::SearchRun(SearchFrontEnd& frontEnd)
    : SiteMode(scovadoc::SiteMode()),
      MakerMode(scovadoc::MakerMode()),
      Mounts{Settings().Get("site.drive_r"), Settings().Get("site.drive_v")},
      frontEnd_(frontEnd),
      processId_(std::to_string(::getpid())) {}

void SearchRun::ServeMainThread() {
  // pool_ is null outside a run, so only front-end events are processed then.
  if (pool_) pool_->ServeHandOvers();
  ProcessPendingEvents();
}

void SearchRun::Stop() {
  // The flag is set first so the dispatch loop ends at its next check. Terminating the pool wakes
  // workers sleeping before a retry, and the walker, when one exists, stops its walk.
  interrupted_ = true;
  RequestPoolStop();
  if (walker_) walker_->StopRequested = true;
  ProcessPendingEvents();
}

void SearchRun::Start(const SearchRequest& typed) {
  // Start processes front-end events while it runs, so a second start click would re-enter here.
  // This guard turns that click into a no-op.
  if (inProgress_) return;
  if (auto refusal = ValidateRequest(typed, Mounts)) {
    frontEnd_.RequestRefused(*refusal);
    return;
  }
  // The copy keeps the "*" default away from the caller's request. Validation ran on the typed
  // mask, where "" is allowed.
  SearchRequest request = typed;
  if (request.Mask.empty()) request.Mask = "*";
  inProgress_ = true;
  frontEnd_.RunStarting(request);
  const TDateTime start = Now();
  interrupted_ = false;

  frontEnd_.SetStatus("Salvataggio parametri per ricerca in corso");
  // A failed save is shown, but the run goes on.
  if (std::string error = frontEnd_.SaveRequestSettings(request); !error.empty()) ShowStandardMessage(0, error);
  frontEnd_.SetStatus("");
  frontEnd_.ClearResults();
  failed_.clear();

  CandidateList candidates;
  // total stays "0" when collecting throws, so the summary then reads "su 0".
  std::string total = "0";
  try {
    frontEnd_.SetStatus(kCollecting);
    ServeMainThread();
    // Each run gets its own pool. CurrentPool exposes it to RequestPoolStop and
    // SetRequestedConcurrency.
    pool_ = std::make_shared<TThreadPool>(RequestedConcurrency);
    CurrentPool = pool_.get();
    Collect(request, candidates);
    if (request.AnalysisOptimisation) OptimizeAnalyses(candidates, Mounts);

    const size_t m = candidates.size();
    total = FormatThousands(static_cast<int64_t>(m));
    const AnalysisFilter filter{request.AnalysisOptimisation, request.AnalysisTypeTicked, SiteMode, Mounts};
    for (size_t i = 0; i < m && !interrupted_; ++i) {
      const Candidate& c = candidates[i];
      const std::string line = FormatThousands(static_cast<int64_t>(i + 1)) + "/" + total + "  -  " + c.Path;
      frontEnd_.Progress(i + 1, m);
      // A rejected candidate still advances progress and the status line, but shows no size.
      if (!AcceptCandidate(c.Path, filter)) {
        frontEnd_.SetStatus(line);
        continue;
      }
      const std::string sizeText = FormatThousands(c.Record.Size);
      const std::string dateText = PackedDateText(c.Record.Time, 2);
      frontEnd_.SetStatus(line + "    (" + sizeText + " bytes)");
      try {
        DispatchDocument(i, c.Path, dateText, sizeText, request);
      } catch (...) {
        failed_.push_back("Errore nell'elaborazione del file " + c.Path);
      }
    }

    frontEnd_.SetStatus(kWaiting);
    // The callback captures this, so it is set only for the wait and cleared below before the pool
    // is released.
    pool_->OnProgress = [this](int16_t running) {
      frontEnd_.SetStatus(std::string(kWaiting) + " (" + std::to_string(running) + " lavori ancora in esecuzione)");
    };
    pool_->WaitForAll();
  } catch (const std::exception& e) {
    // A failure outside the per-document dispatch (the walk, memory): the run
    // still winds down, and the user learns why it ended early.
    failed_.push_back(std::string("Errore durante la ricerca: ") + e.what());
    // The pool is null here if creating it threw.
    if (pool_) pool_->WaitForAll();
  }
  // Released on every way out of the steps above.
  if (pool_) {
    pool_->OnProgress = nullptr;
    // Close serves the last hand-overs and then makes RunOnMainThread return at once, so no
    // surviving worker blocks on a main thread that has stopped serving.
    pool_->Close();
  }
  CurrentPool = nullptr;
  pool_.reset();
  // Frees the candidate list's memory before the summary.
  candidates = CandidateList();

  const TDateTime end = Now();
  if (!failed_.empty()) frontEnd_.ShowFailedDocuments(failed_);
  std::string summary = interrupted_ ? "Ricerca interrotta dall'utente  -  " : "";
  summary += "Files trovati: " + FormatThousands(static_cast<int64_t>(frontEnd_.ResultCount())) + " su " + total +
             "  -  " + "Durata: " + DurationText(start, end, true, true);
  frontEnd_.SetStatus(summary);
  // Cleared before RunFinished, so the front end may start another run from that callback.
  inProgress_ = false;
  frontEnd_.RunFinished();
}

void SearchRun::Collect(const SearchRequest& request, CandidateList& candidates) {
  TNewCercaFile walker;
  walker_ = &walker;
  // Resets walker_ on every way out, exceptions included, so Stop never reaches a walker that has
  // been destroyed.
  struct Forget {
    TNewCercaFile*& ref;
    ~Forget() { ref = nullptr; }
  } forget{walker_};
  walker.FileList = &candidates;
  walker.StartDirectories = NormalizeStartDirectories(request.StartDirectories, request.SearchSubDirectories);
  walker.Masks = BuildMaskList(request.Extensions, request.ExtensionTicked, request.Mask);
  walker.SearchSubDirectories = request.SearchSubDirectories;
  walker.RecordFileInfo = true;
  walker.OnNotify = [this](const TInfoFileTrov& n) {
    // Each directory entered is shown in the status line, and each unreadable directory becomes a
    // failure line.
    if (n.Kind == TInfoFileTrov::kDirectoryEntered)
      frontEnd_.SetStatus(std::string(kCollecting) + " " + n.Text);
    else if (n.Kind == TInfoFileTrov::kDirectoryUnreadable)
      failed_.push_back("Errore nell'apertura della directory: \"" + n.Text + "\"");
  };
  if (SiteMode) {
    walker.ExcludedNames.insert("doc_prima_macro_compilatori_nuovi");
    walker.ExcludedNames.insert("doc_prima_zelt_120400_build93");
  }
  if (interrupted_) return;  // stopped before the walk began
  walker.Search();
  // The walk's order is not kept: candidates are sorted before dispatch.
  candidates.Sort();
}

void SearchRun::DispatchDocument(size_t index, const std::string& path, const std::string& dateText,
                                 const std::string& sizeText, const SearchRequest& request) {
  // Waits, serving hand-overs and events, until a slot frees. On termination the document is
  // skipped without a failure line.
  const int16_t slot = pool_->ClaimFreeSlot();
  if (slot < 0 || pool_->Terminated) {
    std::this_thread::yield();
    return;
  }
  TMyThread* thread = nullptr;
  std::string message;
  int code = 0;
  try {
    thread = new TMyThread(slot, pool_);
    // Recording the thread makes RunningCount count the slot, which WaitForAll relies on.
    pool_->AssignThread(slot, thread);
    thread->CaseSensitive = request.CaseSensitive;
    thread->StandardSearch = request.StandardSearch;
    thread->AnyWord = request.AnyWord;
    thread->AllWords = request.AllWords;
    thread->WholeWords = request.WholeWords;
    thread->TidySpaces = request.TidySpaces;
    thread->SearchText = request.SearchText;
    thread->FileName = path;
    thread->IndexText = std::to_string(index);
    // The work folder is the user's, shared by every copy of the program that
    // runs: the process id keeps their work files apart too.
    thread->WorkTag = processId_ + "-" + thread->IndexText;
    thread->DateText = dateText;
    thread->SizeText = sizeText;
    thread->Owner = this;
    thread->Searcher = Searcher;
    thread->RetryDelay = RetryDelay;
    // A test can throw here to simulate a failed thread start.
    if (BeforeThreadStart) BeforeThreadStart(index);
    thread->Start();
    // Once Start succeeds the worker owns itself, so the catch path below must not delete it.
    thread = nullptr;  // it deletes itself when done
    ServeMainThread();
    return;
  } catch (const std::system_error& e) {
    message = e.what();
    // Only a system_error carries an error number. Any other exception reports 0.
    code = e.code().value();
  } catch (const std::exception& e) {
    message = e.what();
  }
  delete thread;  // never started: frees its slot
  // After this, every later ClaimFreeSlot returns -1, so the remaining candidates are skipped.
  pool_->Terminate();
  if (MakerMode) {
    const std::string stars(49, '*');
    failed_.push_back(stars);
    failed_.push_back("Creazione del thread non riuscita: ");
    failed_.push_back("Nome File:       " + path);
    failed_.push_back("Testo messaggio: " + message);
    failed_.push_back("Errore n°:       " + std::to_string(code));
    failed_.push_back(stars);
  } else {
    failed_.push_back("Errore nella creazione del thread per il file: " + path);
  }
}

// These three run on the main thread inside a hand-over, while the calling worker waits.
void SearchRun::DeliverFound(const FoundDocument& document) { frontEnd_.AppendFoundDocument(document); }

void SearchRun::AddErrorLine(const std::string& line) { failed_.push_back(line); }

void SearchRun::ShowUserMessage(const std::string& text) { frontEnd_.ShowUserMessage(text); }

}  // namespace scovadoc
