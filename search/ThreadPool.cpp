#include "ThreadPool.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "UserInterface.h"

namespace scovadoc {

TThreadPool* CurrentPool = nullptr;
int16_t DefaultConcurrency = 2;
int16_t MaxConcurrency = 4;
int16_t RequestedConcurrency = 2;

TThreadPool::TThreadPool(int16_t count)
    : slotCount_(count > 0 ? count : MaxConcurrency),
      limit_(count > 0 ? count : std::min(DefaultConcurrency, MaxConcurrency)),
      slots_(static_cast<size_t>(slotCount_)) {}

TThreadPool::~TThreadPool() = default;

int16_t TThreadPool::TryClaimSlot() {
  if (Terminated) return -1;
  std::lock_guard<std::mutex> guard(lock_);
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
    if (slot >= 0 || Terminated) return Terminated ? int16_t(-1) : slot;
    WaitStep();
    ServeHandOvers();
    ProcessPendingEvents();
  }
}

int TThreadPool::RunningCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  int n = 0;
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
  for (PoolSlot& s : slots_) s.Stop = true;
  ++changes_;
  changed_.notify_all();
}

void TThreadPool::AssignThread(int slot, TMyThreadBase* thread) {
  std::lock_guard<std::mutex> guard(lock_);
  slots_[static_cast<size_t>(slot)].Thread = thread;
}

void TThreadPool::ReleaseSlot(int slot) {
  std::lock_guard<std::mutex> guard(lock_);
  PoolSlot& s = slots_[static_cast<size_t>(slot)];
  s.Busy = false;
  s.Thread = nullptr;
  ++changes_;
  changed_.notify_all();
}

void TThreadPool::RunOnMainThread(std::function<void()> work) {
  HandOver h{std::move(work)};
  std::unique_lock<std::mutex> guard(lock_);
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
    guard.unlock();
    try {
      h->work();
    } catch (...) {
      // A failing hand-over must not leave its worker blocked.
    }
    guard.lock();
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
  changed_.wait_for(guard, delay, [&] { return Terminated.load(); });
}

void TThreadPool::WaitStep() {
  std::unique_lock<std::mutex> guard(lock_);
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
    for (int cpu = 0; cpu < 32; ++cpu) n += CPU_ISSET(cpu, &set) ? 1 : 0;
    if (n > 0) return n;
  }
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

void InitConcurrency(bool makerMode, bool developmentBuild) {
  const int p = std::min(ProcessorCount(), 31);  // keeps 4 x P inside the spin box's range
  DefaultConcurrency = static_cast<int16_t>(2 * p);
  MaxConcurrency = static_cast<int16_t>(4 * p);
  RequestedConcurrency = DefaultConcurrency;
  if (makerMode) DefaultConcurrency = RequestedConcurrency = MaxConcurrency;
  if (developmentBuild) DefaultConcurrency = MaxConcurrency = RequestedConcurrency = 1;
}

void SetRequestedConcurrency(int16_t n) {
  if (CurrentPool && n > 0 && n <= MaxConcurrency) CurrentPool->SetLimit(2, n);
  RequestedConcurrency = n;
}

}  // namespace scovadoc
