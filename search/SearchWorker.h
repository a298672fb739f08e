// The search workers: TMyThreadBase occupies one pool slot for its lifetime and
// frees it when it is destroyed; TMyThread searches one document with its own
// engine and hands the outcome to the main thread, waiting until it is applied.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FoundDocument.h"
#include "ThreadPool.h"

namespace scovadoc {

// What a worker asks of the main thread. Every call runs on the main thread,
// inside a hand-over, while the worker waits.
class WorkerOwner {
 public:
  virtual ~WorkerOwner() = default;
  virtual void DeliverFound(const FoundDocument& document) = 0;
  virtual void AddErrorLine(const std::string& line) = 0;
  virtual void ShowUserMessage(const std::string& text) = 0;
};

class TMyThread;

// The outcome of one document, as the worker reads it from the engine.
struct DocumentOutcome {
  int ResultCode = 1;
  std::string Message;
  std::string Title;
  std::vector<std::string> UserMessages;
};
// Searches the job's document; may throw (the worker makes a failure line of it).
using DocumentSearcher = std::function<DocumentOutcome(const TMyThread& job)>;

// The engine, as the workers use it by default.
DocumentOutcome SearchWithEngine(const TMyThread& job);

class TMyThreadBase {
 public:
  // The thread starts with Start(). The slot is not recorded in the pool here:
  // the dispatcher does that.
  TMyThreadBase(int32_t slot, std::shared_ptr<TThreadPool> pool);
  // Frees the slot.
  virtual ~TMyThreadBase();
  TMyThreadBase(const TMyThreadBase&) = delete;
  TMyThreadBase& operator=(const TMyThreadBase&) = delete;

  // Runs Execute on the slot's thread; the object deletes itself when Execute
  // returns. Throws std::system_error when the slot has no thread and none can
  // be made, and the object then still belongs to the caller.
  void Start();

  const int32_t SlotIndex;

 protected:
  virtual void Execute() = 0;
  const std::shared_ptr<TThreadPool> Pool;
};

class TMyThread : public TMyThreadBase {
 public:
  using TMyThreadBase::TMyThreadBase;

  // Filled by the dispatcher before Start.
  bool CaseSensitive = false, StandardSearch = true, AnyWord = false, AllWords = false, WholeWords = false,
       TidySpaces = false;
  std::string SearchText;
  std::string FileName;
  std::string IndexText;  // the document's position in the candidate list
  std::string WorkTag;    // names the document's work files: process id and IndexText
  std::string DateText;
  std::string SizeText;
  WorkerOwner* Owner = nullptr;
  DocumentSearcher Searcher;  // empty: SearchWithEngine
  std::chrono::milliseconds RetryDelay{10'000};

  std::string ErrorText;  // the last line handed to the main thread

  // The pool's stop flag, for the engine.
  const std::atomic<bool>& StopFlag() const { return Pool->Terminated; }

 protected:
  void Execute() override;

 private:
  void ReportError(const std::string& text);
};

}  // namespace scovadoc
