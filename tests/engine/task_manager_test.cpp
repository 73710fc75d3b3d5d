/*
 * Runs the task manager with tasks that log "tag/phase", which turns running order, skipped phases
 * and deletion into plain comparisons. Tasks sit in one list sorted by priority, lower values
 * first, and each Run walks it for one phase. A killed task stops running at once but stays linked
 * while the sweep goes on, and auto-delete tasks may wait longer still. The last case covers the
 * separate link by which one side wakes another that waits for it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/pause_link.h"
#include "engine/task_manager.h"

namespace {

// A task that records its runs and can act during a phase.
class ProbeTask : public CTask {
public:
    ProbeTask(std::string tag, std::vector<std::string>* log, int* deleted = nullptr)
        : m_tag(std::move(tag)), m_log(log), m_deleted(deleted) {
        // The handler number is the phase passed to Run, so Run(0) ends up in Phase0 and Run(1) in
        // Phase1.
        SetHandler(0, &ProbeTask::Phase0);
        SetHandler(1, &ProbeTask::Phase1);
    }
    // Counts destructions for tasks that were given a counter, which is how the cases notice a
    // delete made by the manager.
    ~ProbeTask() override {
        if (m_deleted) ++*m_deleted;
    }
    void Phase0() {
        m_log->push_back(m_tag + "/0");
        if (onPhase0) onPhase0();
    }
    void Phase1() {
        m_log->push_back(m_tag + "/1");
        if (onPhase1) onPhase1();
    }
    std::function<void()> onPhase0, onPhase1;

private:
    std::string m_tag;
    std::vector<std::string>* m_log;
    int* m_deleted;
};

// One whole frame: both phases between Lock and Unlock. The cases that depend on when killed tasks
// leave or are deleted go through here, while those about order call Run(0) by itself.
void Frame(CTaskManager& tm) {
    tm.Lock();
    tm.Run(0);
    tm.Run(1);
    tm.Unlock();
}

}  // namespace

TEST(TaskManager, OrdersByPriorityAndNewestFirstAmongEquals) {
    std::vector<std::string> log;
    CTaskManager tm;
    ProbeTask t1("T1", &log), t2("T2", &log), t3("T3", &log), hi("HI", &log), lo("LO", &log);
    EXPECT_EQ(tm.AddTask(&t1, 0x80000000), 0u);
    EXPECT_EQ(tm.AddTask(&hi, 0xA0000000), 0u);
    EXPECT_EQ(tm.AddTask(&t2, 0x80000000), 0u);
    EXPECT_EQ(tm.AddTask(&lo, 0x70000000), 0u);
    EXPECT_EQ(tm.AddTask(&t3, 0x80000000), 0u);
    tm.Run(0);
    // The three tasks of equal priority come out in reverse order of adding, T3 to T1, since a new
    // task is put before its equals.
    EXPECT_EQ(log, (std::vector<std::string>{"LO/0", "T3/0", "T2/0", "T1/0", "HI/0"}));
}

TEST(TaskManager, RefusesReservedPrioritiesAndTasksAlreadyListed) {
    std::vector<std::string> log;
    CTaskManager tm;
    ProbeTask a("A", &log), b("B", &log);
    // AddTask answers 0 for added, 1 for a refused priority and 2 for a task already listed. Both
    // ends of the range are refused, while 0xFFFFFFFE is accepted in the pause case below.
    EXPECT_EQ(tm.AddTask(&a, 0xFFFFFFFF), 1u);
    EXPECT_EQ(tm.AddTask(&a, 0), 1u);
    EXPECT_FALSE(tm.Exists(&a));
    ASSERT_EQ(tm.AddTask(&a, 0x90000000), 0u);
    ASSERT_EQ(tm.AddTask(&b, 0x80000000), 0u);
    // Already listed: neither the priority nor the place changes.
    EXPECT_EQ(tm.AddTask(&a, 0x10000000), 2u);
    EXPECT_EQ(a.m_uPriority, 0x90000000u);
    tm.Run(0);
    EXPECT_EQ(log, (std::vector<std::string>{"B/0", "A/0"}));
}

TEST(TaskManager, TasksAddedDuringASweepRunByTheirPlace) {
    std::vector<std::string> log;
    CTaskManager tm;
    ProbeTask runner("R", &log), same("SAME", &log), higher("HIGH", &log);
    runner.onPhase0 = [&] {
        tm.AddTask(&same, 0x80000000);    // goes before the runner: next sweep
        tm.AddTask(&higher, 0x90000000);  // behind the runner: this sweep
    };
    tm.AddTask(&runner, 0x80000000);
    tm.Run(0);
    EXPECT_EQ(log, (std::vector<std::string>{"R/0", "HIGH/0"}));
    log.clear();
    // Without this the second sweep would call AddTask again for both tasks.
    runner.onPhase0 = nullptr;
    tm.Run(0);
    EXPECT_EQ(log, (std::vector<std::string>{"SAME/0", "R/0", "HIGH/0"}));
}

TEST(TaskManager, KilledTaskSkipsTheRestOfTheFrameAndReturnsUnpaused) {
    std::vector<std::string> log;
    CTaskManager tm;
    ProbeTask a("A", &log), b("B", &log);
    // Sets both flags in phase 0. The kill keeps A out of phase 1, and leaving the list clears
    // both, so the same object can be added again and run.
    a.onPhase0 = [&] {
        a.m_bKilled = 1;
        a.m_bPaused = 1;
    };
    b.onPhase0 = [&] { EXPECT_TRUE(tm.Exists(&a)); };  // still linked during the sweep
    tm.AddTask(&a, 0x80000000);
    tm.AddTask(&b, 0x90000000);
    Frame(tm);
    EXPECT_EQ(log, (std::vector<std::string>{"A/0", "B/0", "B/1"}));
    EXPECT_FALSE(tm.Exists(&a));
    EXPECT_EQ(a.m_bPaused, 0u);
    EXPECT_EQ(a.m_bKilled, 0u);
    a.onPhase0 = nullptr;
    EXPECT_EQ(tm.AddTask(&a, 0x80000000), 0u);
    log.clear();
    tm.Run(0);
    EXPECT_EQ(log, (std::vector<std::string>{"A/0", "B/0"}));
}

TEST(TaskManager, AutoDeleteWaitsForAFrameWhosePhaseOneQueuesNothing) {
    std::vector<std::string> log;
    int deleted = 0;
    CTaskManager tm;
    // Allocated with new because the 1 passed to AddTaskEx hands the task to the manager, which
    // deletes it.
    auto* early = new ProbeTask("E", &log, &deleted);
    auto* late = new ProbeTask("L", &log, &deleted);
    early->onPhase0 = [&] { early->m_bKilled = 1; };
    tm.AddTaskEx(early, 0x80000000, 1);
    Frame(tm);
    EXPECT_EQ(deleted, 1) << "killed in phase 0: deleted at the end of that frame";

    auto* first = new ProbeTask("F", &log, &deleted);
    first->onPhase0 = [&] { first->m_bKilled = 1; };
    // Killed in phase 1, this task is queued too late for its own frame and holds back "first",
    // queued in phase 0. The next frame's phase 1 queues nothing, so both go and the count rises
    // from 1 to 3.
    late->onPhase1 = [&] { late->m_bKilled = 1; };
    tm.AddTaskEx(first, 0x80000000, 1);
    tm.AddTaskEx(late, 0x90000000, 1);
    Frame(tm);
    EXPECT_EQ(deleted, 1) << "phase 1 queued a task: both wait";
    EXPECT_EQ(tm.GetPendingCount(), 2u);
    Frame(tm);
    EXPECT_EQ(deleted, 3);
}

TEST(TaskManager, RemoveAllDeletesAutoDeleteTasksAtOnceAndKeepsTheOthers) {
    std::vector<std::string> log;
    int deleted = 0;
    CTaskManager tm;
    // Lives on the stack and is added without auto-delete. It shares the counter, so a wrong
    // delete would show as 3; its own destructor runs after the checks.
    ProbeTask kept("K", &log, &deleted);
    tm.AddTaskEx(new ProbeTask("P1", &log, &deleted), 0x80000000, 1);
    tm.AddTaskEx(new ProbeTask("P2", &log, &deleted), 0x80000000, 1);
    tm.AddTask(&kept, 0x80000000);
    kept.m_bKilled = 1;
    tm.RemoveAll();
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(tm.Exists(&kept));
    EXPECT_EQ(kept.m_bKilled, 0u);
    EXPECT_EQ(tm.GetHead()->m_pNext, tm.GetTail());
}

TEST(TaskManager, PauseBandCoversScreensToWeatherOnly) {
    std::vector<std::string> log;
    CTaskManager tm;
    ProbeTask screen("SCREEN", &log), scene("SCENE", &log), weather("WEATHER", &log), drawer("DRAWER", &log),
        flip("FLIP", &log);
    tm.AddTask(&screen, 0x70000000);
    tm.AddTask(&scene, 0x80000000);
    tm.AddTask(&weather, 0x90000000);
    tm.AddTask(&drawer, 0xA0000000);
    tm.AddTask(&flip, 0xFFFFFFFE);
    // Both bounds belong to the band: 0x70000000 and 0x90000000 are paused, while 0xA0000000 and
    // 0xFFFFFFFE keep running.
    tm.SetPause(0x70000000, 0x90000000, 1);
    tm.Run(0);
    EXPECT_EQ(log, (std::vector<std::string>{"DRAWER/0", "FLIP/0"}));
    tm.SetPause(0x70000000, 0x90000000, 0);
    log.clear();
    tm.Run(0);
    EXPECT_EQ(log.size(), 5u);
}

TEST(PauseLink, WaiterResumesOnItsFirstUpdateAfterTheOtherEnds) {
    PauseLink waiter, effect;
    // The link is held by the side that ends, not by the one that waits; WakeWaiter sets the
    // waiter's resume flag and drops the link.
    effect.SetWaiter(&waiter);
    waiter.SetPause(1);
    EXPECT_EQ(waiter.IsResume(), 0);
    effect.WakeWaiter();
    EXPECT_EQ(waiter.IsResume(), 1);
    EXPECT_EQ(effect.GetWaiter(), nullptr);
    // A second wake has nobody to wake.
    waiter.SetResume(0);
    effect.WakeWaiter();
    EXPECT_EQ(waiter.IsResume(), 0);
}
