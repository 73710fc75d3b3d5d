/*
 * Drives the receiver list with probes that write "tag:message" into a shared log, so that one
 * comparison shows who heard a message and in what order. Receivers are asked in list order until
 * one gives a non-zero answer. Removal is a mark first; the entry leaves at a purge, which a
 * dispatch makes at its end, and several cases depend on that delay. Probes can also act on the
 * list while it is being walked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/msg_receiver_list.h"
#include "platform/user32.h"

namespace {

class Probe : public CMsgReceiver {
public:
    Probe(std::string tag, std::vector<std::string>* log, LRESULT answer = 0)
        : m_tag(std::move(tag)), m_log(log), m_answer(answer) {}
    LRESULT WndProc(HWND, UINT msg, WPARAM, LPARAM) override {
        m_log->push_back(m_tag + ":" + std::to_string(msg));
        // The entry is logged before the hook runs, so whatever a nested dispatch logs stands
        // behind the message that caused it.
        if (during) during(msg);
        return m_answer;
    }
    std::function<void(UINT)> during;

private:
    std::string m_tag;
    std::vector<std::string>* m_log;
    LRESULT m_answer;
};

}  // namespace

TEST(MsgReceiverList, FirstNonZeroAnswerConsumesTheMessage) {
    std::vector<std::string> log;
    CMsgReceiverList list;
    Probe mouse("mouse", &log), screen("screen", &log, 1), later("later", &log);
    list.Add(&mouse, 1);
    list.Add(&screen, 0);
    list.Add(&later, 0);
    EXPECT_EQ(list.Dispatch(nullptr, WM_KEYDOWN, 0, 0), 1);
    // WM_KEYDOWN is 256. The mouse probe answers 0 and lets the message pass, the screen probe
    // answers 1, and "later" is never asked.
    EXPECT_EQ(log, (std::vector<std::string>{"mouse:256", "screen:256"}));
}

TEST(MsgReceiverList, RemovedAndPausedReceiversAreSkippedAndRemovedOnesLeaveAfterTheDispatch) {
    std::vector<std::string> log;
    CMsgReceiverList list;
    Probe a("a", &log), b("b", &log), c("c", &log);
    list.Add(&a, 1);
    list.Add(&b, 0);
    list.Add(&c, 0);
    b.SetRemoved(1);
    c.m_bPaused = 1;
    list.Dispatch(nullptr, 1, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    // The purge took b out and cleared its mark, so it could be added afresh; c was merely paused
    // and still counts.
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(b.IsRemoved(), 0u);

    // Re-adding a listed receiver marked removed only clears the flag: it keeps its place.
    c.m_bPaused = 0;
    a.SetRemoved(1);
    EXPECT_EQ(list.Add(&a, 0), 1u);
    // The 0 passed on re-adding is not taken over: the flag still has the 1 from the first Add.
    EXPECT_EQ(a.m_bNoPause, 1u);
    log.clear();
    list.Dispatch(nullptr, 2, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "c:2"}));
}

TEST(MsgReceiverList, HoldsAtMost256CountingRemovedOnesUntilPurged) {
    std::vector<std::string> log;
    CMsgReceiverList list;
    std::vector<std::unique_ptr<Probe>> probes;
    // One probe more than the list holds: 0 to 255 fill it, and 256 is the one that finds no room.
    for (int i = 0; i < 257; ++i) probes.push_back(std::make_unique<Probe>("p", &log));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(list.Add(probes[i].get(), 0), 1u);
    probes[0]->SetRemoved(1);
    EXPECT_EQ(list.Add(probes[256].get(), 0), 0u);
    EXPECT_EQ(list.Add(probes[0].get(), 0), 0u) << "full: not even a listed one is touched";
    EXPECT_EQ(probes[0]->IsRemoved(), 1u);
    list.Purge();
    EXPECT_EQ(list.Add(probes[256].get(), 0), 1u);
}

TEST(MsgReceiverList, PauseByGroupSparesNoPauseReceiversAndPurgeUnpauses) {
    std::vector<std::string> log;
    CMsgReceiverList list;
    Probe core("core", &log), screen("screen", &log);
    list.Add(&core, 1);
    list.Add(&screen, 0);
    // Both probes are addressed by the same call; core is spared because it was added with 1,
    // which sets m_bNoPause.
    list.SetPause(0x80000000, 0x80000000, 1);
    list.Dispatch(nullptr, 5, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"core:5"}));
    EXPECT_EQ(screen.m_bPaused, 1u);
    // A paused screen that ends leaves the list unpaused, ready to open again.
    screen.SetRemoved(1);
    list.Purge();
    EXPECT_EQ(screen.m_bPaused, 0u);
    list.Add(&screen, 0);
    log.clear();
    list.Dispatch(nullptr, 6, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"core:6", "screen:6"}));
}

TEST(MsgReceiverList, NestedDispatchDefersThePurgeToTheOutermost) {
    std::vector<std::string> log;
    CMsgReceiverList list;
    Probe outer("outer", &log), ending("ending", &log), last("last", &log);
    list.Add(&outer, 1);
    list.Add(&ending, 0);
    list.Add(&last, 0);
    // Marks itself during the inner message, while the outer walk still stands at the first entry.
    ending.during = [&](UINT msg) {
        if (msg == 1) ending.SetRemoved(1);
    };
    // The first receiver sends a message to the window while handling one.
    outer.during = [&](UINT msg) {
        if (msg == 10) {
            list.Dispatch(nullptr, 1, 0, 0);
            EXPECT_EQ(list.GetCount(), 3) << "the inner dispatch keeps the entry the outer walk holds";
        }
    };
    list.Dispatch(nullptr, 10, 0, 0);
    // Message 10 reaches outer, which sends message 1 through the whole list before returning. The
    // outer walk then goes on, skips the marked "ending" and reaches "last". Purging inside the
    // inner dispatch would have shifted the entries under the outer walk.
    EXPECT_EQ(log, (std::vector<std::string>{"outer:10", "outer:1", "ending:1", "last:1", "last:10"}));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(MsgReceiverList, AReceiverAddedDuringADispatchHearsTheRestOfIt) {
    std::vector<std::string> log;
    CMsgReceiverList list;
    Probe opener("opener", &log), opened("opened", &log);
    // The new receiver goes behind the opener, where the running walk has yet to arrive. The hook
    // fires once, as the case dispatches a single message.
    opener.during = [&](UINT) { list.Add(&opened, 0); };
    list.Add(&opener, 1);
    list.Dispatch(nullptr, 3, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"opener:3", "opened:3"}));
}
