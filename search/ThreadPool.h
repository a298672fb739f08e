// TThreadPool: hands out a bounded number of numbered slots to the search
// workers, runs each slot's jobs one after another on a thread of the slot's
// own, lets the main thread wait for a free slot and for the end of every job,
// and carries the hand-over by which a worker has work run on the main thread
// while it waits.
//
// Every wait of the main thread is in steps of at most 100 ms that serve the
// hand-overs and let the front end process its events, so the window stays
// responsive and a worker blocked in a hand-over is never left waiting. The
// steps end early when a slot frees or a hand-over arrives, so fast documents
// are not held up by the polling.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace scovadoc {

class TMyThreadBase;

struct PoolSlot {
  bool Busy = false;               // reserved by a claim
  bool Stop = false;               // never handed out again
  TMyThreadBase* Thread = nullptr; // the job in the slot
};

class TThreadPool : public std::enable_shared_from_this<TThreadPool> {
 public:
  // count 0 gives MaxConcurrency slots with DefaultConcurrency of them usable.
  explicit TThreadPool(int16_t count);
  ~TThreadPool();
  TThreadPool(const TThreadPool&) = delete;
  TThreadPool& operator=(const TThreadPool&) = delete;

  // Main thread. A free slot's index, waiting while all usable slots are busy;
  // negative once Terminated is set.
  int16_t ClaimFreeSlot();
  // One attempt of ClaimFreeSlot, without waiting: -1 when no slot is free.
  int16_t TryClaimSlot();
  // Main thread. Returns when no job runs any more.
  void WaitForAll();
  // Slots that are busy and hold a job.
  int RunningCount() const;
  // mode 0 adds 1 to Limit, 1 subtracts 1, 2 sets it to value; then 1 <= Limit <= SlotCount.
  void SetLimit(int mode, int value);
  // Sets Terminated and wakes every wait.
  void Terminate();
  // Terminate, and marks every slot stopped.
  void TerminateAll();
  // Told how many jobs still run while WaitForAll waits.
  std::function<void(int16_t)> OnProgress;
  virtual void DoProgress();

  int16_t SlotCount() const { return slotCount_; }
  int16_t Limit() const;
  int16_t ProgressCount = 0;

  // Once set, no slot is handed out any more; written by the main thread, read
  // by the workers between attempts.
  std::atomic<bool> Terminated{false};

  // --- used by the jobs ---
  // The dispatcher records the job of a reserved slot before starting it.
  void AssignThread(int slot, TMyThreadBase* thread);
  // The job's destructor frees its slot.
  void ReleaseSlot(int slot);
  // Main thread: runs job on the slot's thread, making that thread (4 MiB
  // stack, named after the slot) on the slot's first job. A document takes
  // less time to search than a thread takes to make, so the thread is kept
  // for the slot's later jobs until the pool goes. Throws std::system_error
  // when the thread cannot be made; job has then not been taken.
  void RunOnSlotThread(int slot, std::function<void()> job);
  static constexpr size_t kStackSize = 4 * 1024 * 1024;
  // Worker: runs `work` on the main thread and returns once it has run. After
  // Close() it returns at once without running it.
  void RunOnMainThread(std::function<void()> work);
  // Worker: sleeps for `delay` or until Terminated is set.
  void SleepUnlessTerminated(std::chrono::milliseconds delay);

  // --- main thread ---
  // Runs every hand-over waiting now.
  void ServeHandOvers();
  // No hand-over will be served any more (the run is over).
  void Close();

 private:
  struct HandOver {
    std::function<void()> work;
    bool done = false;
  };

  struct SlotThread;
  static void* SlotThreadMain(void* state);

  // One step of a main-thread wait: at most 100 ms, less when something changes.
  void WaitStep();

  const int16_t slotCount_;
  mutable std::mutex lock_;
  std::condition_variable changed_;  // a slot freed, a hand-over posted or done, Terminated set
  int16_t limit_;                    // guarded by lock_
  std::vector<PoolSlot> slots_;      // guarded by lock_
  std::deque<HandOver*> handOvers_;  // guarded by lock_
  bool closed_ = false;              // guarded by lock_
  uint64_t changes_ = 0;             // guarded by lock_; counts what WaitStep waits for
  // Each slot's thread, once made. Shared with the thread, which outlives
  // the pool when the pool goes away on it (its last job held the last
  // reference); the pool's destructor only tells the threads to end.
  std::vector<std::shared_ptr<SlotThread>> slotThreads_;  // guarded by lock_
};

// The pool of the running search, or nullptr; set and cleared by the run on the
// main thread. The stop button and the concurrency control reach it here.
extern TThreadPool* CurrentPool;

// Sets Terminated on the current pool (the stop button).
void RequestPoolStop();
// TerminateAll on the current pool (the window going away).
void TerminateCurrentPool();

// Concurrency defaults from the processor count P (the affinity mask): default
// and requested 2 x P, maximum 4 x P; all 4 x P in maker mode; 1 in a
// development build. Set once at start by InitConcurrency.
extern int16_t DefaultConcurrency;
extern int16_t MaxConcurrency;
extern int16_t RequestedConcurrency;
void InitConcurrency(bool makerMode, bool developmentBuild);
// The number of processors available to the process.
int ProcessorCount();
// The concurrency control: applies n to the running pool when 0 < n <= MaxConcurrency,
// and keeps it for the next run in any case.
void SetRequestedConcurrency(int16_t n);

}  // namespace scovadoc
