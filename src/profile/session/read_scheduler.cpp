#include "profile/session/read_scheduler.h"

#include "app/configuration.h"
#include "app/log.h"
#include "device/post_to_thread.h"
#include "profile/io/profile_read.h"
#include "profile/session/profile_state.h"
#include "profile/files/profile_store.h"

#include <mutex>
#include <optional>

namespace zorvan {

ReadScheduler::ReadScheduler(ProfileState& state, CUSBDriver& link, ShortExchanges& exchanges, QObject* parent)
    : QObject(parent), state_(state), link_(link), exchanges_(exchanges)
{
    takeOverTimer_.setSingleShot(true);
    connect(&takeOverTimer_, &QTimer::timeout, this, &ReadScheduler::takeOverDue);
}

ReadScheduler::~ReadScheduler()
{
    Stop();
}

void ReadScheduler::DeviceIdentified(int delayMs)
{
    if (!takeOverTimer_.isActive())
        takeOverTimer_.start(delayMs);
}

void ReadScheduler::StartRead()
{
    // The read counts as running from now on (the settings-change check refuses), but it starts
    // behind the exchanges already asked for: the take-over's level read and window status reach
    // the mouse first, and readStarted() follows their results.
    ++pending_;
    lastRead_.reset();
    keepLastRead_ = true;
    exchanges_.AfterPrevious([this, scope = scope_] {
        emit readStarted();
        threads_.Reap();
        threads_.Start([this, scope] { ReadCurCfgThread(scope); });
    });
}

void ReadScheduler::ForgetLastRead()
{
    lastRead_.reset();
    keepLastRead_ = false;
}

void ReadScheduler::Stop()
{
    abort_.store(true);
    threads_.JoinAll();
}

void ReadScheduler::ReadCurCfgThread(const ReadScope& scope)
{
    Log("ReadCurCfgThread Start");
    // A read that is still running stops at its next check; this one waits for it.
    abort_.store(true);
    std::unique_lock readLock(state_.readLock);
    state_.syncFlag.store(false);
    abort_.store(false);
    state_.StartKeepingReports();

    const int p = link_.GetCurProfile();
    Log("Mouse profile is %d", p);
    if (p >= 0 && p < ProfileList::kCount) {
        if (const std::optional<ProfileRecord> target = state_.Copy(p)) {
            state_.working = *target;
            ProfileReadExtras extras;
            ProfileBytes bytes(p);
            const bool read = GetProfilePart(link_, abort_, scope, state_.working, extras, &bytes);
            if (const std::optional<ShownMessage> warning = ReadWarning(extras))
                PostToThread(this, [this, warning] { emit notice(warning->caption, warning->text); });
            if (read) {
                Log("Init Pro OK");
                if (!scope.whole) {
                    if (CommitPartialRead(state_, p, scope, state_.working, extras))
                        PostToThread(this, [this] { emit partReadSucceeded(); });
                } else if (CommitProfileRead(state_, p, state_.working, extras)) {
                    if (CurrentDevice() != nullptr)
                        SaveLoadedProfiles(state_);
                    PostToThread(this, [this, bytes] {
                        // Bytes older than a read asked for since are not kept.
                        if (pending_ == 1 && keepLastRead_)
                            lastRead_ = bytes;
                        emit readSucceeded();
                    });
                }
            }
        }
    }
    state_.StopKeepingReports();
    state_.syncFlag.store(true);
    PostToThread(this, [this] {
        --pending_;
        emit readFinished();
    });
    readLock.unlock();
    Log("ReadCurCfgThread Exit");
}

}  // namespace zorvan
