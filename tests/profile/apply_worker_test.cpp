// The apply worker: its queue, order, messages, progress and stop, and its reads of the profile
// and the macro library while the user-interface thread edits both (run under TSan).
#include "profile/io/apply_worker.h"

#include "device/eeprom_map.h"
#include "device/report_frame.h"
#include "macro/hd_macro_codec.h"
#include "macro/macro_library.h"
#include "mouse_fixture.h"
#include "profile/records/function_codes.h"
#include "profile/session/profile_state.h"
#include "text/language_texts.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace zorvan {
namespace {

using namespace std::chrono_literals;

constexpr int kModel = 0;

class ApplyWorkerTest : public test::MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        UseModel(kModel);
        // done_ is filled by this callback and read through Done(), both under mutex_, so the
        // thread that runs requests and the test's thread never touch the vector at once; a
        // success is stored with an empty string.
        worker_.SetDoneCallback([this](const ApplyRequest& request, const std::optional<ShownMessage>& failure) {
            std::lock_guard lock(mutex_);
            done_.emplace_back(request.flags, failure ? failure->caption + u':' + failure->text : QString());
        });
    }
    void TearDown() override
    {
        // The worker was built on the fixture's profiles and runs on its link, so it is stopped
        // before the fixture is torn down.
        worker_.Stop();
        MouseTest::TearDown();
    }
    // Each request's flags and its failure ("caption:text"), empty when it succeeded.
    std::vector<std::pair<uint32_t, QString>> Done()
    {
        std::lock_guard lock(mutex_);
        return done_;
    }

    ApplyWorker worker_{Profiles()};
    std::mutex mutex_;
    std::vector<std::pair<uint32_t, QString>> done_;
};

TEST_F(ApplyWorkerTest, QueueHoldsAHundredRequests)
{
    // The worker is never started here, so nothing drains the queue: kQueueCapacity posts fill it,
    // and the next post of either kind is refused and logged with its flags and data.
    for (size_t i = 0; i < ApplyWorker::kQueueCapacity; ++i)
        ASSERT_TRUE(worker_.Post(apply::kLod, 0));
    EXPECT_FALSE(worker_.Post(apply::kLod, 0));
    EXPECT_FALSE(worker_.PostWithProgress(apply::kReset));
    EXPECT_TRUE(Logged("Apply request dropped, queue full: nFlag=0x200, nData=0x0"));
}

TEST_F(ApplyWorkerTest, RequestsRunInOrderAndWaitIdleWaitsForThem)
{
    worker_.Start(Link());
    worker_.Post(apply::kLod, 0);
    worker_.Post(apply::kRipple | apply::kProgress, 0);  // Post clears the progress flag
    worker_.Post(apply::kDebounce, 0);
    ASSERT_TRUE(worker_.WaitIdle(10s));
    EXPECT_EQ(Done(), (std::vector<std::pair<uint32_t, QString>>{
                          {apply::kLod, {}}, {apply::kRipple, {}}, {apply::kDebounce, {}}}));
}

TEST_F(ApplyWorkerTest, NoDeviceFailsWithTcMsg15AndDropsTheRequestUnlessItIsTheDesktops)
{
    Config().opt.ShowSys = 0;  // the desktop of the machine running the tests stays as it is
    // Without handles there is no mouse to write to: the kLod request fails with tc_msg15, while
    // the kSystemPointer request still succeeds.
    Link().SetHandles(nullptr, nullptr);
    worker_.Start(Link());
    worker_.Post(apply::kLod, 0);
    worker_.Post(apply::kSystemPointer, 0);
    ASSERT_TRUE(worker_.WaitIdle(10s));
    EXPECT_EQ(Done(), (std::vector<std::pair<uint32_t, QString>>{{apply::kLod, QStringLiteral("Error:") + GetText("tc_msg15")},
                                                                  {apply::kSystemPointer, {}}}));
    EXPECT_TRUE(messages_->Messages().empty()) << "the worker's caller shows its failures";
}

TEST_F(ApplyWorkerTest, AFailedWriteFailsWithUpdateSettingsFailed)
{
    ASSERT_TRUE(Profiles().EditCurrent([](ProfileRecord& p) { p.pollingRate = 1000; }));
    worker_.Start(Link());
    worker_.Post(apply::kPollingRate, 0);
    ASSERT_TRUE(worker_.WaitIdle(10s));
    // The done callback joins caption and text with a colon, so the expected string keeps the
    // message's own padding spaces.
    EXPECT_EQ(Done(), (std::vector<std::pair<uint32_t, QString>>{
                          {apply::kPollingRate, QStringLiteral("Error:   Update settings failed!      ")}}));
}

TEST_F(ApplyWorkerTest, ProgressOnlyForRequestsPostedWithIt)
{
    std::vector<int> seen;
    worker_.SetProgressCallback([&seen](int percent) { seen.push_back(percent); });
    worker_.Start(Link());
    // A plain Post runs the reset without a single progress report.
    worker_.Post(apply::kReset, 0);
    ASSERT_TRUE(worker_.WaitIdle(10s));
    EXPECT_TRUE(seen.empty());
    worker_.PostWithProgress(apply::kReset);
    ASSERT_TRUE(worker_.WaitIdle(10s));
    // Only the request posted with progress reports it, here in six steps ending at 100, and its
    // flags keep kProgress, unlike the flags of requests sent through Post.
    EXPECT_EQ(seen, (std::vector<int>{20, 60, 70, 80, 90, 100}));
    EXPECT_EQ(Done().back(), (std::pair<uint32_t, QString>{apply::kReset | apply::kProgress, {}}));
}

TEST_F(ApplyWorkerTest, StopDropsWhatIsStillQueued)
{
    worker_.Start(Link());
    for (int i = 0; i < 50; ++i)
        worker_.Post(apply::kLod, 0);
    // Stop comes right after fifty posts; what is still queued is dropped, so fewer than fifty
    // complete, and once Stop returns the queue is empty and the thread has logged its exit.
    worker_.Stop();
    EXPECT_LT(Done().size(), 50u);
    EXPECT_TRUE(worker_.WaitIdle(0ms));
    EXPECT_TRUE(Logged("thread exit"));
}

// The user-interface thread changes the macro of a macro key and the profile while the worker
// writes that key again and again: every block the mouse receives is one whole version of the
// macro, and TSan sees no race.
TEST_F(ApplyWorkerTest, EditsWhileWritingReachTheMouseWhole)
{
    constexpr uint32_t id = 0x5A5A5A;
    StMacro other = AddMacro(id, QStringLiteral("Race"));
    other.id = id + 1;
    // Each version fills the first eight events with one code, alternating press and release, so a
    // block written from a mix of two versions would carry two codes.
    const auto setVersion = [](uint16_t code) {
        Macros().Update(id, [code](StMacro& m) {
            for (int i = 0; i < 8; ++i)
                m.events[i] = {code, uint16_t(i % 2 == 0 ? kActionPress : kActionRelease), 3};
        });
    };
    setVersion('A');
    ASSERT_TRUE(Profiles().EditCurrent([](ProfileRecord& p) {
        KeyAssignment& key = *p.CurrentKey(1);
        key.dwFunID = kFunMacro;
        key.dwMacroID = id;
    }));
    // The key's matrix position picks the address of its macro block in the mouse's memory.
    const int position = int(Profiles().CurrentCopy()->CurrentKey(1)->matrix);
    ASSERT_GT(position, 0);

    worker_.Start(Link());
    std::atomic<bool> stop{false};
    std::thread ui([&] {
        for (int i = 0; !stop.load(); ++i) {
            setVersion(i % 2 == 0 ? 'B' : 'A');
            // The profile is edited while the worker reads it to write key 1 and the lod.
            Profiles().EditCurrent([i](ProfileRecord& p) {
                p.lod = i % 3;
                p.CurrentKey(0)->dwParameter = uint32_t(i);
            });
            Macros().AddCopy(other);  // the library changes while the worker looks macros up
            Macros().Remove(other.id);
            std::this_thread::sleep_for(1ms);
        }
    });
    for (int i = 0; i < 12; ++i) {
        worker_.Post(apply::kKeys, 1);
        worker_.Post(apply::kLod, 0);
    }
    // WaitIdle comes first so the edits go on through every write; the thread is stopped and
    // joined before the ASSERT, since destroying a joinable std::thread calls std::terminate.
    const bool idle = worker_.WaitIdle(60s);
    stop = true;
    ui.join();
    ASSERT_TRUE(idle);
    for (const auto& [flags, failure] : Done())
        EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
    // The read covers 32 bytes before the events and eight events of 5 bytes each; byte 31 must
    // read 8, and byte 1 of every event must equal that of event 0, so all eight come from one
    // version.
    const std::vector<uint8_t> block = Mouse().Memory(eeprom::MacroBlockAddress(position), 32 + 5 * 8);
    ASSERT_EQ(block[31], 8);
    for (int e = 1; e < 8; ++e)
        EXPECT_EQ(block[size_t(32 + 5 * e + 1)], block[33]) << "event " << e;
}

}  // namespace
}  // namespace zorvan
