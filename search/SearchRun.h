// SearchRun: one search, from the start button to the summary, on the main
// thread. It validates the request, has the walker collect the candidates,
// filters them, hands each to a worker through the pool, waits for the workers,
// shows the documents that could not be searched and writes the summary. The
// front end's events are processed at every waiting point, so the stop button
// (Stop) and the workers' hand-overs are served inside the run.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "AnalysisFilters.h"
#include "FrontEnd.h"
#include "SearchRequest.h"
#include "SearchWorker.h"

namespace scovadoc {

class TNewCercaFile;

class SearchRun : public WorkerOwner {
 public:
  explicit SearchRun(SearchFrontEnd& frontEnd);

  // Runs a search; returns when it is over or was refused. A call while a run
  // is in progress (from inside its own event processing) does nothing.
  void Start(const SearchRequest& request);

  // The stop button: documents being searched finish, the rest are skipped.
  void Stop();

  bool SearchInProgress() const { return inProgress_; }
  bool Interrupted() const { return interrupted_; }
  // Lines about documents that could not be searched; kept until the next run.
  const std::vector<std::string>& FailedDocuments() const { return failed_; }

  // What the run reads of the environment; filled from the start-up values.
  bool SiteMode;
  bool MakerMode;
  SiteMounts Mounts;

  // Seams for tests: replace the engine, fail a thread start, shorten the retry delay.
  DocumentSearcher Searcher;
  std::function<void(size_t index)> BeforeThreadStart;
  std::chrono::milliseconds RetryDelay{10'000};

  // WorkerOwner: hand-overs from the workers, on the main thread.
  void DeliverFound(const FoundDocument& document) override;
  void AddErrorLine(const std::string& line) override;
  void ShowUserMessage(const std::string& text) override;

 private:
  void Collect(const SearchRequest& request, CandidateList& candidates);
  void DispatchDocument(size_t index, const std::string& path, const std::string& dateText,
                        const std::string& sizeText, const SearchRequest& request);
  // Serves the workers' hand-overs and lets the front end process its events.
  void ServeMainThread();

  SearchFrontEnd& frontEnd_;
  bool inProgress_ = false;
  std::atomic<bool> interrupted_{false};
  std::vector<std::string> failed_;
  std::shared_ptr<TThreadPool> pool_;
  TNewCercaFile* walker_ = nullptr;
  const std::string processId_;  // asked once, not for every document
};

}  // namespace scovadoc
