/*
 * A fixed set of slots, each backed by one detached pthread that is created on first use and then
 * reused for later jobs. The main thread claims a slot, a worker runs on it, and the worker's
 * destructor releases the slot. Workers pass work to the main thread as hand-overs: each one waits
 * until ServeHandOvers has run its item. lock_, changed_ and the changes_ counter are shared by
 * every wait, so claiming, releasing, terminating and limit changes all wake WaitStep.
 */
#include "ThreadPool.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <string>
#include <system_error>
#include <thread>

#include "UserInterface.h"

namespace scovadoc {

// CurrentPool is set only while a run's pool exists. The concurrency values are replaced by
// InitConcurrency.
TThreadPool* CurrentPool = nullptr;
int16_t DefaultConcurrency = 2;
int16_t MaxConcurrency = 4;
int16_t RequestedConcurrency = 2;

struct TThreadPool::SlotThread {
  int slot;
  std::mutex lock;
  std::condition_variable wake;
  std::function<void()> job;  // guarded by lock
  bool quit = false;          // guarded by lock
};

// A count of zero or less gives MaxConcurrency slots and a starting limit of the smaller of the
// two defaults. With 2 and 4 that is 4 slots and a limit of 2. A positive count fixes both, so
// SetLimit can never go above it.
TThreadPool::TThreadPool(int16_t count)
    : slotCount_(count > 0 ? count : MaxConcurrency),
      limit_(count > 0 ? count : std::min(DefaultConcurrency, MaxConcurrency)),
      slots_(static_cast<size_t>(slotCount_)),
      slotThreads_(static_cast<size_t>(slotCount_)) {}

TThreadPool::~TThreadPool() {
  // Every job held a reference to the pool: none is queued or running now.
  for (const auto& thread : slotThreads_) {
    if (!thread) continue;
    std::lock_guard<std::mutex> guard(thread->lock);
    thread->quit = true;
    thread->wake.notify_one();
  }
}

void TThreadPool::RunOnSlotThread(int slot, std::function<void()> job) {
  std::shared_ptr<SlotThread> thread;
  {
    std::lock_guard<std::mutex> guard(lock_);
    thread = slotThreads_[static_cast<size_t>(slot)];
  }
  if (!thread) {
    thread = std::make_shared<SlotThread>();
    thread->slot = slot;
    // pthread passes a void*, so a heap copy of the shared_ptr carries ownership to
    // SlotThreadMain. It is deleted here only when creation fails.
    auto* state = new std::shared_ptr<SlotThread>(thread);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kStackSize);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t id;
    const int rc = pthread_create(&id, &attr, &SlotThreadMain, state);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
      delete state;
      throw std::system_error(rc, std::generic_category(), "pthread_create");
    }
    std::lock_guard<std::mutex> guard(lock_);
    slotThreads_[static_cast<size_t>(slot)] = thread;
  }
  {
    std::lock_guard<std::mutex> guard(thread->lock);
    // The job is stored under the slot's own lock, so the slot thread's wait predicate sees it.
    thread->job = std::move(job);
  }
  thread->wake.notify_one();
}

void* TThreadPool::SlotThreadMain(void* state) {
  const std::shared_ptr<SlotThread> thread = std::move(*static_cast<std::shared_ptr<SlotThread>*>(state));
  delete static_cast<std::shared_ptr<SlotThread>*>(state);
  // A name that perf and gdb show: "scovadoc-w" and the slot.
  const std::string name = "scovadoc-w" + std::to_string(thread->slot);
  // Linux caps thread names at 15 characters plus the terminator.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
  std::unique_lock<std::mutex> guard(thread->lock);
  for (;;) {
    thread->wake.wait(guard, [&] { return thread->job || thread->quit; });
    // A pending job runs even after quit is set. The thread returns only when it has no job.
    if (!thread->job) return nullptr;
    std::function<void()> job = std::move(thread->job);
    thread->job = nullptr;
    guard.unlock();
    // The lock is released while the job runs so the next job can be queued. Clearing job frees
    // its captures before the lock is taken again.
    job();  // may end the pool, which sets quit
    job = nullptr;
    guard.lock();
  }
}

int16_t TThreadPool::TryClaimSlot() {
  if (Terminated) return -1;
  std::lock_guard<std::mutex> guard(lock_);
  // Only the first limit_ slots are offered. Jobs already running above a lowered limit finish,
  // but their slots are not claimed again.
  for (int16_t i = 0; i < limit_; ++i) {
    PoolSlot& s = slots_[static_cast<size_t>(i)];
    if (!s.Busy && !s.Stop) {
      s.Busy = true;
      return i;
    }
  }
  return -1;
}

int16_t TThreadPool::ClaimFreeSlot() {
  for (;;) {
    const int16_t slot = TryClaimSlot();
    // Between attempts it serves hand-overs, because a running worker may be blocked on one and
    // will not free its slot until it is served.
    if (slot >= 0 || Terminated) return Terminated ? int16_t(-1) : slot;
    WaitStep();
    ServeHandOvers();
    ProcessPendingEvents();
  }
}

int TThreadPool::RunningCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  int n = 0;
  // A claimed slot counts only once AssignThread has recorded its thread.
  for (const PoolSlot& s : slots_) n += s.Busy && s.Thread != nullptr;
  return n;
}

void TThreadPool::WaitForAll() {
  for (int n; (n = RunningCount()) > 0;) {
    ProgressCount = static_cast<int16_t>(n);
    DoProgress();
    ServeHandOvers();
    ProcessPendingEvents();
    WaitStep();
  }
  // One last pass, for hand-overs queued after the count reached zero.
  ServeHandOvers();
}

void TThreadPool::DoProgress() {
  if (OnProgress) OnProgress(ProgressCount);
}

int16_t TThreadPool::Limit() const {
  std::lock_guard<std::mutex> guard(lock_);
  return limit_;
}

void TThreadPool::SetLimit(int mode, int value) {
  std::lock_guard<std::mutex> guard(lock_);
  int limit = limit_;
  if (mode == 0) ++limit;
  else if (mode == 1) --limit;
  else if (mode == 2) limit = value;
  // Mode 0 adds one, mode 1 subtracts one and mode 2 sets value, all clamped to 1..slotCount_.
  // With 4 slots, mode 2 and value 9 give 4.
  limit_ = static_cast<int16_t>(std::clamp(limit, 1, static_cast<int>(slotCount_)));
  ++changes_;
  changed_.notify_all();
}

void TThreadPool::Terminate() {
  Terminated = true;
  std::lock_guard<std::mutex> guard(lock_);
  ++changes_;
  changed_.notify_all();
}

void TThreadPool::TerminateAll() {
  Terminated = true;
  std::lock_guard<std::mutex> guard(lock_);
  // TerminateAll also marks every slot Stop, which TryClaimSlot refuses independently of the
  // Terminated flag.
  for (PoolSlot& s : slots_) s.Stop = true;
  ++changes_;
  changed_.notify_all();
}

void TThreadPool::AssignThread(int slot, TMyThreadBase* thread) {
  std::lock_guard<std::mutex> guard(lock_);
  slots_[static_cast<size_t>(slot)].Thread = thread;
}

void TThreadPool::ReleaseSlot(int slot) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    PoolSlot& s = slots_[static_cast<size_t>(slot)];
    s.Busy = false;
    s.Thread = nullptr;
    ++changes_;
  }
  // Told after unlocking: the woken main thread does not at once block on
  // the lock still held here. Once per document, so it shows.
  changed_.notify_all();
}

void TThreadPool::RunOnMainThread(std::function<void()> work) {
  // The hand-over lives on the worker's stack. That is valid because the worker does not return
  // until done is set.
  HandOver h{std::move(work)};
  std::unique_lock<std::mutex> guard(lock_);
  // Once the pool is closed, the work is dropped without running and the worker does not wait.
  if (closed_) return;
  handOvers_.push_back(&h);
  ++changes_;
  changed_.notify_all();
  changed_.wait(guard, [&] { return h.done; });
}

void TThreadPool::ServeHandOvers() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!handOvers_.empty()) {
    HandOver* h = handOvers_.front();
    handOvers_.pop_front();
    // The work runs unlocked, so other workers can queue hand-overs and the work itself can call
    // into the pool.
    guard.unlock();
    try {
      h->work();
    } catch (...) {
      // A failing hand-over must not leave its worker blocked.
    }
    guard.lock();
    // All waiting workers wake, and each one checks only its own done flag.
    h->done = true;
    changed_.notify_all();
  }
}

void TThreadPool::Close() {
  ServeHandOvers();
  std::lock_guard<std::mutex> guard(lock_);
  closed_ = true;
}

void TThreadPool::SleepUnlessTerminated(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> guard(lock_);
  // The wait ends early because Terminate notifies changed_.
  changed_.wait_for(guard, delay, [&] { return Terminated.load(); });
}

void TThreadPool::WaitStep() {
  std::unique_lock<std::mutex> guard(lock_);
  // changes_ works as a generation counter: any claim, release, limit change or hand-over since
  // entry ends the wait, and otherwise it times out after 100 ms.
  const uint64_t seen = changes_;
  changed_.wait_for(guard, std::chrono::milliseconds(100),
                    [&] { return changes_ != seen || !handOvers_.empty() || Terminated.load(); });
}

void RequestPoolStop() {
  if (CurrentPool) CurrentPool->Terminate();
}

void TerminateCurrentPool() {
  if (CurrentPool) CurrentPool->TerminateAll();
}

int ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = 0;
    // Only CPUs 0 to 31 are counted. When that count is zero or affinity fails, the online
    // processor count is used.
    for (int cpu = 0; cpu < 32; ++cpu) n += CPU_ISSET(cpu, &set) ? 1 : 0;
    if (n > 0) return n;
  }
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

void InitConcurrency(bool makerMode, bool developmentBuild) {
  // With 8 processors, default and requested become 16 and the maximum 32. Maker mode raises
  // default and requested to 32, and a development build sets all three to 1.
  const int p = std::min(ProcessorCount(), 31);  // keeps 4 x P inside the spin box's range
  DefaultConcurrency = static_cast<int16_t>(2 * p);
  MaxConcurrency = static_cast<int16_t>(4 * p);
  RequestedConcurrency = DefaultConcurrency;
  if (makerMode) DefaultConcurrency = RequestedConcurrency = MaxConcurrency;
  if (developmentBuild) DefaultConcurrency = MaxConcurrency = RequestedConcurrency = 1;
}

void SetRequestedConcurrency(int16_t n) {
  // The running pool's limit changes only for a value in 1..MaxConcurrency, but the value is
  // always stored for the next run.
  if (CurrentPool && n > 0 && n <= MaxConcurrency) CurrentPool->SetLimit(2, n);
  RequestedConcurrency = n;
}

}  // namespace scovadoc
