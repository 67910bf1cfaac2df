// One owner of the mouse at a time: the lock, the window's lendable backend and the loan
// between two programs (here two threads of one process).
#include "device/lendable_hid.h"
#include "device/mouse_lending.h"
#include "device/mouse_lock.h"
#include "device/emulated/mouse_firmware.h"
#include "device_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <future>
#include <thread>

namespace zorvan {
namespace {

using test::App;
using test::RunUntil;

class MouseLockTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder as XDG_RUNTIME_DIR, and TearDown unsets it again.
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    QTemporaryDir runtime_;
};

TEST_F(MouseLockTest, OneHolderAtATimeAndItsNoteSaysWho)
{
    // Not emulated and no state file means the system's mice; the window and the command compete
    // for that one lock.
    MouseLock window(false, {});
    MouseLock command(false, {});
    // The holder's note carries its process id, its program and the socket where it lends the
    // mouse.
    ASSERT_TRUE(window.TryAcquire({4242, QStringLiteral("zorvan"), window.LendSocketPath()}));
    // A second lock on the same mice is refused while the first is held.
    EXPECT_FALSE(command.TryAcquire({77, QStringLiteral("zorvanctl"), {}}));
    const std::optional<MouseHolder> holder = command.Holder();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, 4242);
    EXPECT_EQ(holder->program, QStringLiteral("zorvan"));
    EXPECT_EQ(holder->lendSocket, window.LendSocketPath());

    window.Release();
    // Holder() reads the note of whoever holds the lock, so once it is released there is no one to
    // name.
    EXPECT_FALSE(command.Holder()) << "a released lock names nobody";
    EXPECT_TRUE(command.TryAcquire({77, QStringLiteral("zorvanctl"), {}}));
    EXPECT_EQ(command.Holder()->pid, 77);
}

TEST_F(MouseLockTest, WhichMiceShareALock)
{
    QTemporaryDir files;
    const QString state = files.filePath(QStringLiteral("mouse.state"));
    // The same state file named by a relative path must map to the same lock as its absolute path.
    const QString relative = QDir::current().relativeFilePath(state);
    struct Case {
        const char* what;
        bool emulatedA;
        QString fileA;
        bool emulatedB;
        QString fileB;
        bool shared;
    };
    const Case cases[] = {
        {"the system's mice", false, {}, false, {}, true},
        {"one state file, named two ways", true, state, true, relative, true},
        {"two state files", true, state, true, files.filePath(QStringLiteral("other.state")), false},
        {"a state file and the system's mice", true, state, false, {}, false},
    };
    for (const Case& c : cases) {
        MouseLock a(c.emulatedA, c.fileA);
        MouseLock b(c.emulatedB, c.fileB);
        ASSERT_TRUE(a.TryAcquire({1, QStringLiteral("a"), {}})) << c.what;
        // b is refused exactly when the two mice share a lock with a, which holds its lock.
        EXPECT_EQ(!b.TryAcquire({2, QStringLiteral("b"), {}}), c.shared) << c.what;
    }

    // An emulated mouse with no state file exists only inside its program, so no lock is needed
    // and both acquire succeed.
    MouseLock forgotten(true, {});
    MouseLock another(true, {});
    EXPECT_FALSE(forgotten.Needed()) << "an emulated mouse without a file is the program's own";
    EXPECT_TRUE(forgotten.TryAcquire({1, QStringLiteral("a"), {}}));
    EXPECT_TRUE(another.TryAcquire({2, QStringLiteral("b"), {}}));
}

// The window's backend over an emulated bus, watched as the discovery watches it.
class LendableHidTest : public ::testing::Test {
protected:
    // Builds an emulated bus with one test mouse, wraps it in the lendable backend, and records
    // every device change it reports.
    LendableHidTest()
    {
        test::UseTestConfiguration();
        auto bus = std::make_unique<EmulatedBus>();
        bus->AddMouse(std::make_shared<MouseFirmware>(test::kCid, test::kMid, test::TestImages()), test::kVid,
                      test::kPid);
        hid_ = std::make_unique<LendableHid>(std::move(bus));
        hid_->WatchDeviceChanges(&context_, [this](const DeviceChange& change) { changes_.push_back(change); });
    }

    HidHandlePtr OpenFirst()
    {
        HidStatus status;
        const std::vector<HidInterfaceInfo> found = hid_->Enumerate();
        // Opens the first interface found, with write access; null when the list is empty, as it
        // is while the mouse is lent.
        return found.empty() ? nullptr : hid_->Open(found.front().path, HidAccess::kWrite, status);
    }

    QObject context_;
    std::unique_ptr<LendableHid> hid_;
    std::vector<DeviceChange> changes_;
};

TEST_F(LendableHidTest, LentTheMouseLooksUnpluggedUntilGivenBack)
{
    App();
    const HidHandlePtr handle = OpenFirst();
    ASSERT_TRUE(handle);
    HidAttributes attributes;
    ASSERT_TRUE(handle->GetAttributes(attributes).Ok());

    // After Lend, the open handle fails every call with kNotConnected, the mouse is no longer
    // listed, and a removal is reported.
    hid_->Lend();
    EXPECT_EQ(handle->GetAttributes(attributes).error, HidError::kNotConnected);
    HidReport report{};
    EXPECT_EQ(handle->SendFeatureReport(report).error, HidError::kNotConnected);
    size_t length = 0;
    EXPECT_EQ(handle->ReadInputReport(report, length, 1000).error, HidError::kNotConnected)
        << "a read ends at once, as on an unplug";
    EXPECT_TRUE(hid_->Enumerate().empty());
    EXPECT_FALSE(OpenFirst());
    // Device changes arrive through the event loop, so the loop runs until one is recorded or 2000
    // ms pass.
    ASSERT_TRUE(RunUntil([&] { return !changes_.empty(); }, 2000));
    EXPECT_EQ(changes_.back().kind, DeviceChange::Kind::kRemoval);
    // The name is lowercased before the comparison, so letter case does not matter.
    EXPECT_EQ(QString::fromStdString(changes_.back().name).toLower(), QStringLiteral("usb#vid_25a7&pid_fa92"));

    // GiveBack reports an arrival, but handles opened before the loan stay unusable; only a new
    // Open works.
    hid_->GiveBack();
    ASSERT_TRUE(RunUntil([&] { return changes_.size() >= 2; }, 2000));
    EXPECT_EQ(changes_.back().kind, DeviceChange::Kind::kArrival);
    EXPECT_EQ(handle->GetAttributes(attributes).error, HidError::kNotConnected) << "a lent handle stays gone";
    const HidHandlePtr again = OpenFirst();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->GetAttributes(attributes).Ok());
}

// A borrower in a thread of its own, as another program would be: its loan, or why not.
struct Borrower {
    // The thread asks at `socket` with a 5000 ms limit and sends back "lent" or the reason. It
    // then keeps the loan socket until HangUp, so the loan lasts until then.
    explicit Borrower(const QString& socket)
        : thread([this, socket] {
              QString why;
              std::unique_ptr<QLocalSocket> loan = BorrowMouse(socket, 5000, &why);
              answered.set_value(loan ? QStringLiteral("lent") : why);
              done.get_future().wait();
          })
    {
    }
    // HangUp before join, since otherwise the thread would keep waiting on `done` and join would
    // never return.
    ~Borrower()
    {
        HangUp();
        thread.join();
    }
    void HangUp()
    {
        // The flag makes HangUp safe to call twice, here and in the destructor, because a
        // promise's value may be set only once.
        if (!hungUp) {
            hungUp = true;
            done.set_value();
        }
    }

    // Runs the event loop until the holder answered; empty when it did not in time.
    QString Answer()
    {
        // A promise's future can be taken only once, so Answer is called at most once per
        // borrower.
        std::future<QString> answer = answered.get_future();
        // Polls without blocking while RunUntil runs the event loop, so the server on this thread
        // can take the request and answer.
        if (!RunUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000))
            return {};
        return answer.get();
    }

    std::promise<QString> answered;
    std::promise<void> done;
    bool hungUp = false;
    // Declared last so the promises and the flag exist before the thread, which starts in the
    // constructor, uses them.
    std::thread thread;
};

// A holder listening for borrowers.
class MouseLendingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        ASSERT_TRUE(server_.Listen(path_));
    }

    QTemporaryDir folder_;
    // Built from folder_, which is declared first and so already exists.
    const QString path_ = folder_.filePath(QStringLiteral("lend"));
    MouseLendServer server_;
};

TEST_F(MouseLendingTest, BorrowersHaveTheMouseInTurnThenItGoesBack)
{
    int asked = 0;
    int returned = 0;
    // Each request is granted at once, and `asked` counts how many requests the server received.
    QObject::connect(&server_, &MouseLendServer::lendRequested, [&] {
        ++asked;
        server_.Lent();
    });
    QObject::connect(&server_, &MouseLendServer::returned, [&] { ++returned; });

    Borrower first(path_);
    EXPECT_EQ(first.Answer(), QStringLiteral("lent"));
    EXPECT_EQ(asked, 1);

    Borrower second(path_);
    // Runs the event loop for 200 ms with a condition that never holds, only to let the second
    // request arrive if it would.
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(asked, 1) << "the second waits while the first has the mouse";

    // Hanging up ends the first loan, so the queued second request goes to the server.
    first.HangUp();
    ASSERT_TRUE(RunUntil([&] { return asked == 2; }, 5000));
    // The mouse goes straight to the next borrower, so `returned` does not fire between the two
    // loans.
    EXPECT_EQ(returned, 0) << "the mouse goes from the first borrower to the second";
    EXPECT_EQ(second.Answer(), QStringLiteral("lent"));

    second.HangUp();
    // Only after the last borrower hangs up does the mouse come back and `returned` fire once.
    EXPECT_TRUE(RunUntil([&] { return returned == 1; }, 5000));
}

TEST_F(MouseLendingTest, ARefusalReachesTheBorrowerWithItsReason)
{
    // The reason given to Refuse is what the borrower receives as its answer.
    QObject::connect(&server_, &MouseLendServer::lendRequested, [&] { server_.Refuse(QStringLiteral("busy writing")); });
    Borrower borrower(path_);
    EXPECT_EQ(borrower.Answer(), QStringLiteral("busy writing"));

    QString why;
    // No server listens at this path, so the borrow fails within its 500 ms and says why.
    EXPECT_FALSE(BorrowMouse(folder_.filePath(QStringLiteral("nobody")), 500, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("it does not answer"))) << why.toStdString();
}

}  // namespace
}  // namespace zorvan
