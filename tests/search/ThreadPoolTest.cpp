/*
 * Checks TThreadPool, the pool of slots that runs jobs: its limit on usable slots, the claiming
 * and releasing of slots, and the global concurrency settings. A job is given a claimed slot,
 * assigned to it with AssignThread and then started. A job hands work back with RunOnMainThread.
 * WaitForAll and a blocked ClaimFreeSlot run these hand-overs on the caller's thread while the job
 * waits.
 */
#include "ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "SearchWorker.h"

namespace scovadoc {
namespace {

TEST(ThreadPool, SetLimitStaysWithinOneAndTheSlotCount) {
  const struct {
    int start, mode, value, limit;
  } cases[] = {
      {1, 1, 0, 1}, {8, 0, 0, 8}, {4, 0, 0, 5}, {4, 1, 0, 3}, {4, 2, 2, 2},
      {4, 2, 0, 1}, {4, 2, 99, 8}, {4, 7, 1, 4},
  };
  // Mode 2 sets the limit, clamped to 1..8 for eight slots, so 0 gives 1 and 99 gives 8. Mode 0
  // adds one and mode 1 removes one, never past the bounds. An unknown mode such as 7 changes
  // nothing.
  for (const auto& c : cases) {
    TThreadPool pool(8);
    pool.SetLimit(2, c.start);
    pool.SetLimit(c.mode, c.value);
    EXPECT_EQ(pool.Limit(), c.limit) << c.start << " mode " << c.mode << " value " << c.value;
  }
}

TEST(ThreadPool, SlotsUpToTheLimitThenNone) {
  TThreadPool pool(4);
  pool.SetLimit(2, 2);
  // Slots go out lowest first, up to the limit of 2 although the pool has 4, and -1 means none is
  // free. After TerminateAll even a released slot is withheld, and ClaimFreeSlot returns -1.
  EXPECT_EQ(pool.TryClaimSlot(), 0);
  EXPECT_EQ(pool.TryClaimSlot(), 1);
  EXPECT_EQ(pool.TryClaimSlot(), -1);
  pool.ReleaseSlot(0);
  EXPECT_EQ(pool.TryClaimSlot(), 0);
  pool.TerminateAll();
  pool.ReleaseSlot(1);
  EXPECT_EQ(pool.TryClaimSlot(), -1) << "a terminated pool hands out nothing";
  EXPECT_EQ(pool.ClaimFreeSlot(), -1);
}

TEST(ThreadPool, ZeroSlotsMeansTheConcurrencyDefaults) {
  DefaultConcurrency = 3;
  MaxConcurrency = 6;
  // Zero slots gives MaxConcurrency slots, with DefaultConcurrency as the limit.
  TThreadPool pool(0);
  EXPECT_EQ(pool.SlotCount(), 6);
  EXPECT_EQ(pool.Limit(), 3);
}

// A job that waits for the test's word before it ends.
class Job : public TMyThreadBase {
 public:
  Job(int slot, std::shared_ptr<TThreadPool> pool, std::latch& go, std::atomic<int>& handedOver)
      : TMyThreadBase(slot, std::move(pool)), go_(go), handedOver_(handedOver) {}

 protected:
  void Execute() override {
    // Blocks until the test counts the latch down, so both slots stay held while the test looks.
    go_.wait();
    Pool->RunOnMainThread([this] { ++handedOver_; });
  }

 private:
  std::latch& go_;
  std::atomic<int>& handedOver_;
};

TEST(ThreadPool, JobsFreeTheirSlotsAndWaitForAllServesTheirHandOvers) {
  auto pool = std::make_shared<TThreadPool>(2);
  std::latch go(1);
  std::atomic<int> handedOver{0};
  for (int i = 0; i < 2; ++i) {
    const int slot = pool->ClaimFreeSlot();
    ASSERT_EQ(slot, i);
    auto* job = new Job(slot, pool, go, handedOver);
    pool->AssignThread(slot, job);
    job->Start();
  }
  // Both jobs are waiting on the latch, so both slots are taken and no further claim succeeds.
  EXPECT_EQ(pool->RunningCount(), 2);
  EXPECT_EQ(pool->TryClaimSlot(), -1);
  std::vector<int16_t> progress;
  pool->OnProgress = [&](int16_t n) { progress.push_back(n); };
  go.count_down();
  // WaitForAll runs each job's hand-over here and reports the running count through OnProgress
  // until both jobs end.
  pool->WaitForAll();
  EXPECT_EQ(pool->RunningCount(), 0);
  EXPECT_EQ(handedOver, 2) << "each hand-over ran on this thread while its job waited";
  EXPECT_FALSE(progress.empty());
  EXPECT_EQ(pool->TryClaimSlot(), 0) << "the ended jobs gave their slots back";
}

TEST(ThreadPool, ClaimWaitsForASlotFreedByAJob) {
  auto pool = std::make_shared<TThreadPool>(1);
  std::latch go(1);
  std::atomic<int> handedOver{0};
  auto* job = new Job(pool->ClaimFreeSlot(), pool, go, handedOver);
  pool->AssignThread(0, job);
  job->Start();
  std::thread release([&] { go.count_down(); });
  // The only slot is held, so the claim waits. Meanwhile it runs the job's hand-over, after which
  // the job ends and frees slot 0.
  EXPECT_EQ(pool->ClaimFreeSlot(), 0) << "the claim served the job's hand-over and got its slot";
  release.join();
  EXPECT_EQ(handedOver, 1);
}

// A job that records the thread it ran on.
class IdJob : public TMyThreadBase {
 public:
  IdJob(int slot, std::shared_ptr<TThreadPool> pool, std::thread::id& ranOn)
      : TMyThreadBase(slot, std::move(pool)), ranOn_(ranOn) {}

 protected:
  void Execute() override { ranOn_ = std::this_thread::get_id(); }

 private:
  std::thread::id& ranOn_;
};

TEST(ThreadPool, ASlotRunsItsSuccessiveJobsOnOneThreadOfItsOwn) {
  auto pool = std::make_shared<TThreadPool>(2);
  std::vector<std::thread::id> ranOn(4);
  std::vector<int> slots;
  for (auto& id : ranOn) {
    const int slot = pool->ClaimFreeSlot();
    slots.push_back(slot);
    auto* job = new IdJob(slot, pool, id);
    pool->AssignThread(slot, job);
    job->Start();
    // Each job ends before the next claim, so all four get slot 0. They all run on one thread,
    // which is not the test's.
    pool->WaitForAll();  // the next claim gets slot 0 again
  }
  EXPECT_EQ(slots, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_NE(ranOn[0], std::this_thread::get_id());
  EXPECT_EQ(ranOn[1], ranOn[0]);
  EXPECT_EQ(ranOn[3], ranOn[0]);
  // Slot 0 held: the next job goes to slot 1, which has a thread of its own.
  ASSERT_EQ(pool->ClaimFreeSlot(), 0);
  std::thread::id other;
  // The claim skips the held slot 0 and returns 1.
  auto* job = new IdJob(pool->ClaimFreeSlot(), pool, other);
  ASSERT_EQ(job->SlotIndex, 1);
  pool->AssignThread(1, job);
  job->Start();
  pool->WaitForAll();
  EXPECT_NE(other, ranOn[0]);
  EXPECT_NE(other, std::this_thread::get_id());
}

TEST(ThreadPool, HandOversAfterCloseReturnWithoutRunning) {
  TThreadPool pool(1);
  pool.Close();
  bool ran = false;
  // After Close a hand-over returns at once without calling its function.
  pool.RunOnMainThread([&] { ran = true; });
  EXPECT_FALSE(ran);
}

TEST(Concurrency, DefaultsFromTheProcessorCount) {
  const int p = ProcessorCount();
  ASSERT_GE(p, 1);
  // Without flags the default and requested values are twice the processor count, and the maximum
  // is four times. The first flag raises the default and requested values to four times. With both
  // flags all three become 1.
  InitConcurrency(false, false);
  EXPECT_EQ(DefaultConcurrency, 2 * p);
  EXPECT_EQ(MaxConcurrency, 4 * p);
  EXPECT_EQ(RequestedConcurrency, 2 * p);
  InitConcurrency(true, false);
  EXPECT_EQ(DefaultConcurrency, 4 * p);
  EXPECT_EQ(RequestedConcurrency, 4 * p);
  InitConcurrency(true, true);
  EXPECT_EQ(DefaultConcurrency, 1);
  EXPECT_EQ(MaxConcurrency, 1);
  EXPECT_EQ(RequestedConcurrency, 1);
}

TEST(Concurrency, RequestedConcurrencyReachesTheRunningPool) {
  InitConcurrency(false, false);
  TThreadPool pool(MaxConcurrency);
  CurrentPool = &pool;
  // With CurrentPool set, an in-range request is applied to that pool's limit at once.
  SetRequestedConcurrency(1);
  EXPECT_EQ(pool.Limit(), 1);
  SetRequestedConcurrency(static_cast<int16_t>(MaxConcurrency + 1));
  EXPECT_EQ(pool.Limit(), 1) << "out of range: kept for later, not applied";
  EXPECT_EQ(RequestedConcurrency, MaxConcurrency + 1);
  // The globals are restored, so later tests start from the usual defaults.
  CurrentPool = nullptr;
  InitConcurrency(false, false);
}

}  // namespace
}  // namespace scovadoc
