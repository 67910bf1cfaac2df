/*
 * Starts the real device session over an emulated mouse of the chosen cfg.ini model, points a page
 * context at it and records every request the session writes. The members start in declaration
 * order: the fixture sets up Config() first, StartedPort reads it, and port is bound to the object
 * that live owns. Prepare edits the session's profile with no write. Written waits through
 * AfterWrites until the posted requests are written. SwitchTo waits for the switch's outcome and
 * then for the read that follows it.
 */
#include "ui/page_fixture.h"

#include <QTest>

#include <cstdlib>

namespace zorvan::test {
namespace {

// The session over an emulated mouse of `section`'s model, started and done with its first read.
std::unique_ptr<LiveDevicePort> StartedPort(int section, bool underPid)
{
    // Set before the session starts, so each change is written to the mouse at once instead of
    // being kept local.
    Config().opt.ApplyNow = 1;
    // Sections count from 1, so [DEV_1] is devices[0]; section must lie between 1 and the number
    // of models.
    const DeviceDescription& model = Config().devices[size_t(section - 1)];
    BackendChoice choice;
    choice.emulate = true;
    choice.model = std::pair{model.CID, model.MID};
    // underPid true gives secondProductId false, so the mouse appears under PID; false puts it
    // under PID2.
    choice.secondProductId = !underPid;
    auto port = StartedEmulatedPort(choice);
    if (!port)
        qFatal("The emulated mouse of [DEV_%d] did not start", section);
    return port;
}

}  // namespace

PageHarness::PageHarness(int section, bool underPid)
    : live(StartedPort(section, underPid)),
      port(*live),
      device(Config().devices[size_t(section - 1)]),
      context{port, Config().opt, Texts(), QRect(0, 0, 1017, 530), ShellFont(24, 700), {}, {}, {}, {}, {}}
{
    // The port is the connection's context, so recording stops when the port is destroyed.
    QObject::connect(&port.Session(), &DeviceSession::requestWritten, &port,
                     [this](const ApplyRequest& request) { written_.push_back(request); });
}

void PageHarness::Prepare(const std::function<void(ProfileRecord& profile, int& dpiLevel)>& change)
{
    port.RepairProfile([&change](EditTarget& target) {
        change(target.profile, target.dpiLevel);
        return Edit::Changed(0, 0);
    });
}

std::vector<ApplyRequest> PageHarness::Written()
{
    bool ended = false;
    // The callback fires once the writes posted so far have ended; on a timeout only a warning is
    // given, and the requests recorded so far are still returned.
    port.AfterWrites([&ended](const ChangeOutcome&) { ended = true; });
    if (!WaitUntil([&ended] { return ended; }))
        qWarning("The apply worker did not end its writes");
    return written_;
}

bool PageHarness::SwitchTo(int index)
{
    std::optional<ChangeOutcome> outcome;
    port.SelectProfile(index, [&outcome](const ChangeOutcome& o) { outcome = o; });
    // Short-circuits: a refused switch returns false without waiting for a read, and a made one
    // waits until the read has finished on the target index.
    return WaitUntil([&] { return outcome.has_value(); }) && outcome->Made() &&
           WaitUntil([&] { return !port.Reading() && port.CurrentProfileIndex() == index; });
}

void PageHarness::ForgetWritten()
{
    // Waits for pending writes first, so a request posted earlier cannot land in written_ after
    // the clear.
    Written();
    written_.clear();
}

}  // namespace zorvan::test
