/*
 * Opens the mouse for a zorvanctl settings command and drives the GUI's session and settings
 * editor from a polling loop. Open loads product data and checks the arguments against the model,
 * then TakeOver searches, starts the session and waits for the active profile's read. The
 * arguments are checked before the search for an emulated mouse or when every described model
 * agrees, and after the read otherwise. Signal handlers count started and finished reads and keep
 * whether the last one succeeded, which TakeOver and WaitForRead consult. Change and WaitApplied
 * await the editor's completion callbacks through Await and RunUntil, and Finish exits the session
 * and saves the emulated mouse's state.
 */
#include "cli/mouse_command.h"

#include "app/configuration.h"
#include "profile/records/profile_json.h"
#include "profile/rules/function_words.h"
#include "cli/model_check.h"
#include "macro/macro_library.h"
#include "profile/rules/function_name.h"
#include "profile/files/profile_store.h"
#include "text/language_choice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>

namespace zorvan::cli {
namespace {

// Identification: a linked mouse answers within a second; a receiver whose mouse is off keeps
// its identification waiting, so the wait is bounded.
constexpr int kTakeOverTimeoutMs = 5000;
constexpr int kReadTimeoutMs = 60000;

// Turns a stored colour (red in the low byte) into RRGGBB by swapping its low and high bytes,
// zero-padded to six digits: 0x0000FF gives "ff0000", 0x123456 gives "563412"; the top byte is
// ignored.
QString Hex6(int32_t colour)
{
    const int rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    return QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

QString RateText(int32_t rate)
{
    return QString::number(rate, 16) + QStringLiteral(" Hz");
}

QString OnOff(int32_t value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

// A lighting zone as its effect's name and what that effect shows.
QString Light(LightZone zone, const LightingBlock& light)
{
    // Mode 0 shows only the effect's name; every other mode adds its number and all four
    // parameters, whether or not that effect uses them.
    if (light.mode == 0)
        return EffectName(zone, 0);
    return QStringLiteral("%1 (%2), speed %3, brightness %4, colour %5")
        .arg(EffectName(zone, light.mode))
        .arg(light.mode)
        .arg(light.speed)
        .arg(light.brightness)
        .arg(Hex6(light.colour));
}

QString DpiLight(const ProfileRecord& p)
{
    QString text = QStringLiteral("%1 (%2)").arg(EffectName(LightZone::kDpi, p.dpiEffectMode)).arg(p.dpiEffectMode);
    // Only modes 1 and 2 add a value (the speed, or the effect parameter); any other mode prints
    // just its name and number.
    if (p.dpiEffectMode == 1)
        text += QStringLiteral(", speed %1").arg(p.dpiEffectSpeed);
    else if (p.dpiEffectMode == 2)
        text += QStringLiteral(", parameter %1").arg(p.dpiEffectParameter);
    return text;
}

// The verdict every model of cfg.ini gives, when they all give the same: what the arguments
// are worth whichever mouse answers. Nothing when they differ or no model is described.
std::optional<ModelVerdict> VerdictOfEveryModel(const std::function<ModelVerdict(const DeviceDescription&)>& check)
{
    // Stays empty until the first model that holds one gives its verdict, and each later verdict
    // must equal it. So one disagreement returns nothing, and a cfg.ini with no model returns
    // nothing too.
    std::optional<ModelVerdict> common;
    for (const DeviceDescription& device : Config().devices) {
        if (!device.HoldsModel())
            continue;
        const ModelVerdict verdict = check(device);
        if (common && !(*common == verdict))
            return std::nullopt;
        common = verdict;
    }
    return common;
}

}  // namespace

std::unique_ptr<MouseCommand> MouseCommand::Open(CliContext& ctx, int& exitCode, const MouseNeeds& needs)
{
    // Set first so every early return reports failure; MouseAccess::Open writes its own code when
    // it fails.
    exitCode = kFailed;
    if (!LoadProductData(ctx))
        return nullptr;
    LoadChosenLanguage();
    LoadMacroLibrary();
    // A kUsage verdict is printed as a usage error and any other as a plain failure; exitCode
    // takes what that printer returns.
    const auto refused = [&](const ModelVerdict& verdict) {
        exitCode = verdict.exitCode == kUsage ? ctx.UsageError(verdict.message) : ctx.Fail(verdict.message);
    };
    std::unique_ptr<MouseAccess> access = MouseAccess::Open(ctx, exitCode);
    if (!access)
        return nullptr;
    const DeviceDescription* emulated = access->EmulatedModel();
    if (needs.checkModel) {
        // An emulated mouse's model is known before any request, so its verdict counts here. For a
        // real mouse only a verdict shared by every model can refuse before the search, and an
        // empty result leaves the check for after the read.
        const std::optional<ModelVerdict> verdict =
            emulated != nullptr ? needs.checkModel(*emulated) : VerdictOfEveryModel(needs.checkModel);
        if (verdict && !verdict->Ok()) {
            refused(*verdict);
            return nullptr;
        }
    }
    std::unique_ptr<MouseCommand> mouse(new MouseCommand(ctx, std::move(access)));
    // With ApplyNow 0 the whole profile is read even if the command needs less, but a command
    // whose scope reads nothing keeps it.
    const ReadScope scope = Options().ApplyNow == 0 && !needs.scope.ReadsNothing() ? ReadScope::Whole() : needs.scope;
    // TakeOver prints its own failure, so only the exit code is set here.
    if (!mouse->TakeOver(scope)) {
        exitCode = kFailed;
        return nullptr;
    }
    // A real mouse is checked once it is identified and read, before anything is written. On
    // refusal, Finish exits the session and saves state before the verdict is printed. The check
    // may already have run once with every model's shared verdict.
    if (emulated == nullptr && needs.checkModel) {
        if (const ModelVerdict verdict = needs.checkModel(mouse->Device()); !verdict.Ok()) {
            mouse->Finish();
            refused(verdict);
            return nullptr;
        }
    }
    exitCode = kOk;
    return mouse;
}

MouseCommand::MouseCommand(CliContext& ctx, std::unique_ptr<MouseAccess> access)
    : ctx_(ctx), access_(std::move(access))
{
    // Every message the GUI would show goes to standard error with a "zorvanctl:" prefix; the
    // handler it replaces is kept for the destructor.
    previousHandler_ = SetMessageHandler([this](const ShownMessage& message) {
        std::fprintf(stderr, "zorvanctl: %s\n", message.text.trimmed().toUtf8().constData());
    });
    session_ = &access_->Stack().OpenSession();
    editor_ = &access_->Stack().Editor();
    QObject::connect(session_, &DeviceSession::notice,
                     [](const QString& caption, const QString& text) { ShowMessage(caption, text); });
    // reads_ counts started reads; TakeOver takes the first one as the sign that a mouse was
    // identified and taken over.
    QObject::connect(session_, &DeviceSession::readStarted, [this] { ++reads_; });
    // A successful read reports "profile read" before its end, so the end knows how it went.
    QObject::connect(session_, &DeviceSession::profileRead, [this] { readOk_ = true; });
    QObject::connect(session_, &DeviceSession::profilePartRead, [this] { readOk_ = true; });
    // Each finished read copies and clears readOk_, so lastReadOk_ reflects only the latest read.
    // A read that ended without a profile-read signal counts as failed.
    QObject::connect(session_, &DeviceSession::readFinished, [this] {
        ++readsFinished_;
        lastReadOk_ = readOk_;
        readOk_ = false;
    });
}

MouseCommand::~MouseCommand()
{
    // The access and its device stack go first, so messages shown while they shut down are still
    // printed through this command's handler.
    access_.reset();
    SetMessageHandler(previousHandler_);
}

const DeviceDescription& MouseCommand::Device() const
{
    // With no current device a default-constructed description stands in, so callers always get a
    // reference.
    static const DeviceDescription none;
    const DeviceDescription* device = CurrentDevice();
    return device ? *device : none;
}

bool MouseCommand::TakeOver(const ReadScope& scope)
{
    // zorvanctl takes the one mouse over as soon as it is identified: no burst of arrivals to
    // wait for.
    session_->timing.takeOverMs = 0;
    session_->SetReadScope(scope);
    // A mouse slow to answer the search's probe is found by the next search.
    int pairs = session_->CountDevices();
    // Up to two more searches with the window's pauses when the quick one found nothing: three
    // counts in all.
    for (int search = 1; search < 3 && pairs <= 0; ++search) {
        access_->CarefulSearch();
        pairs = session_->CountDevices();
    }
    session_->Start();
    // A started read means a mouse was taken over. Hopeless means no identification is still
    // running and the table has no current entry, so waiting longer cannot help.
    const auto identified = [this] { return reads_ > 0; };
    const auto hopeless = [this] {
        return access_->Discovery().RunningIdentifications() == 0 && access_->Table().CurrentIndex() < 0;
    };
    // With no device found the wait is skipped and the failure below is printed at once.
    if (pairs > 0)
        RunUntil([&] { return identified() || hopeless(); }, kTakeOverTimeoutMs);
    if (!identified()) {
        ctx_.Fail(QStringLiteral("no supported mouse found: %1").arg(access_->NoMouseHint()));
        return false;
    }
    if (!WaitForRead()) {
        ctx_.Fail(QStringLiteral("the mouse's active profile could not be read (run with -v for the log)"));
        return false;
    }
    return true;
}

bool MouseCommand::WaitForRead()
{
    // Ends when no read runs and every started read has reported its end, e.g. 2 started and 2
    // finished; a time-out or a failed last read gives false.
    const bool ended = RunUntil([this] { return !session_->Reading() && readsFinished_ >= reads_; }, kReadTimeoutMs);
    return ended && lastReadOk_;
}

bool MouseCommand::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Polls `done` between short event-loop slices (events for up to 10 ms, then a 2 ms sleep);
    // the time-out is only checked while `done` is still false.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    // One more pass delivers events queued by the step that made `done` true.
    QCoreApplication::processEvents();
    return true;
}

std::optional<ChangeOutcome> MouseCommand::AwaitChange(const std::function<void(ChangeDone)>& start)
{
    // On time-out nothing is printed and the caller gets the empty optional.
    const std::optional<ChangeOutcome> outcome = Await<ChangeOutcome>(start);
    if (outcome)
        ShowOutcome(*outcome);
    return outcome;
}

const ChangeOutcome& MouseCommand::Told(const ChangeOutcome& outcome)
{
    ShowOutcome(outcome);
    return outcome;
}

int MouseCommand::Change(const ProfileEdit& edit, bool lighting)
{
    // zorvanctl names a change that changes nothing, which the pages never offer.
    const ProfileEdit named = [&edit](EditTarget& target) {
        Edit result = edit(target);
        if (!result.IsChanged() && result.message.isEmpty())
            result.message = QStringLiteral("nothing was changed");
        return result;
    };
    const std::optional<ChangeOutcome> outcome = AwaitChange([&](ChangeDone done) {
        // `lighting` sends the edit down the editor's lighting path instead of its settings path.
        if (lighting)
            editor_->ChangeLighting(named, std::move(done));
        else
            editor_->ChangeSetting(named, std::move(done));
    });
    // A refused change returns kFailed at once, without Finish.
    if (outcome && outcome->result == ChangeResult::kRefused)
        return kFailed;
    // The profile changed even when the mouse refused it (lighting lock): keep it.
    if (!outcome || !outcome->Made()) {
        // On a time-out or an outcome that made nothing, the session still exits and state is
        // saved; Finish's own result is dropped because the command has failed already.
        Finish();
        return kFailed;
    }
    // Only with ApplyNow nonzero is the change sent to the mouse, so only then does the command
    // wait for its writes before finishing.
    if (Options().ApplyNow != 0 && WaitApplied() != kOk) {
        Finish();
        return kFailed;
    }
    return Finish();
}

int MouseCommand::WaitApplied()
{
    // A failed write was printed when it happened (notice).
    const std::optional<ChangeOutcome> written =
        Await<ChangeOutcome>([this](ChangeDone done) { editor_->AfterWrites(std::move(done)); });
    if (written && written->Made())
        return kOk;
    // An outcome carrying its own message was already shown, so the generic line is printed only
    // on time-out or a failure without a message.
    if (!written || !written->message)
        ctx_.Fail(QStringLiteral("the mouse did not take the change (run with -v for the log)"));
    return kFailed;
}

int MouseCommand::Finish()
{
    // kFailed only when saving the emulated mouse's state fails; the session's exit gives no
    // result here.
    session_->Exit();
    return access_->SaveState() ? kOk : kFailed;
}

void MouseCommand::Report(const QString& text) const
{
    // With --json the whole profile document is printed in place of the text and the ApplyNow
    // note.
    if (ctx_.json) {
        PrintProfile();
        return;
    }
    ctx_.Print(text);
    if (Options().ApplyNow == 0)
        ctx_.Print(QStringLiteral("(ApplyNow is 0 in cfg.ini: kept in the local store, not sent to the mouse)"));
}

void MouseCommand::PrintProfile() const
{
    // A view without a profile prints a default ProfileRecord rather than failing.
    const ProfileView view = editor_->View();
    const int index = view.index;
    const ProfileRecord p = view.profile.value_or(ProfileRecord{});
    const int level = view.dpiLevel;
    if (ctx_.json) {
        ctx_.PrintJson(ReadResultToJson(index, level, p));
        return;
    }
    // Only what the model has: the pages show no control for the rest.
    const DeviceDescription& d = Device();
    const std::u16string_view name = p.Name();
    // CID and MID appear as two hex digits each, and the profile index is counted from 1.
    ctx_.Print(QStringLiteral("Mouse %1:%2, on-board profile %3 \"%4\"")
                   .arg(d.CID, 2, 16, QLatin1Char('0'))
                   .arg(d.MID, 2, 16, QLatin1Char('0'))
                   .arg(index + 1)
                   .arg(QString::fromUtf16(name.data(), qsizetype(name.size()))));
    if (d.ShowUsbRate)
        ctx_.Print(QStringLiteral("  polling rate     %1").arg(RateText(p.pollingRate)));
    if (d.ShowDpi) {
        QString levels;
        // Each level appears as "N:X", with "*" before the current one. It adds "xY" only when the
        // model shows X/Y and the profile separates them, and " #RRGGBB" when the model shows DPI
        // colours, e.g. "  *2:1600x800 #ff0000".
        for (int i = 0; i < p.LevelCount(); ++i) {
            const DpiLevelRecord& l = p.dpiLevels[i];
            levels += QStringLiteral("  %1%2:%3%4%5")
                          .arg(i == level ? QStringLiteral("*") : QString())
                          .arg(i + 1)
                          .arg(l.x)
                          .arg(d.ShowXY && p.xySeparate ? QStringLiteral("x%1").arg(l.y) : QString())
                          .arg(d.ShowDpiColor ? QStringLiteral(" #") + Hex6(l.colour) : QString());
        }
        ctx_.Print(QStringLiteral("  DPI levels (%1) %2   (* current)").arg(p.LevelCount()).arg(levels));
    }
    if (d.ShowXY)
        ctx_.Print(QStringLiteral("  separate X/Y     %1").arg(OnOff(p.xySeparate)));
    if (d.ShowDpiLED)
        ctx_.Print(QStringLiteral("  DPI lighting     %1").arg(DpiLight(p)));
    if (d.ShowMainEffect)
        ctx_.Print(QStringLiteral("  main lighting    %1").arg(Light(LightZone::kMain, p.mainLight)));
    if (d.ShowLogoEffect)
        ctx_.Print(QStringLiteral("  logo lighting    %1").arg(Light(LightZone::kLogo, p.logoLight)));
    if (d.ShowLOD)
        ctx_.Print(QStringLiteral("  lift-off         %1 mm").arg(p.lod));
    if (d.ShowRipple)
        ctx_.Print(QStringLiteral("  ripple control   %1").arg(OnOff(p.ripple)));
    if (d.ShowFixLine)
        ctx_.Print(QStringLiteral("  angle snapping   %1").arg(OnOff(p.angleSnapping)));
    if (d.ShowDebounce)
        ctx_.Print(QStringLiteral("  debounce         %1 ms").arg(p.debounce));
    if (d.ShowSleep)
        ctx_.Print(QStringLiteral("  sleep            %1 s").arg(p.sleepTime));
    // Printed for every model; no flag of the description guards it.
    ctx_.Print(QStringLiteral("  light off while moving %1").arg(OnOff(p.lightOffMoving)));
    const int set = p.KeySetIndex();
    ctx_.Print(QStringLiteral("  keys (set %1):").arg(set + 1));
    // Keys of the profile's active set, at most kKeysPerSet, numbered from 1 and right-aligned in
    // two columns. When the function has a name, its words are left-aligned in 24 columns before
    // it.
    for (int k = 0; k < std::min(d.KeyCount, kKeysPerSet); ++k) {
        const KeyAssignment& key = p.Key[set][k];
        const QString shown = FunctionName(key, d, Options(), Config().sensors);
        const QString words = FunctionWords(key, d);
        ctx_.Print(shown.isEmpty() ? QStringLiteral("    %1  %2").arg(k + 1, 2).arg(words)
                                   : QStringLiteral("    %1  %2  %3").arg(k + 1, 2).arg(words, -24).arg(shown));
    }
}

std::optional<int32_t> ParseColour(const QString& text)
{
    bool ok = false;
    // Exactly six hex digits are required, then the bytes are swapped so red lands in the low
    // byte: "ff0000" gives 0x0000FF.
    const uint32_t rgb = text.toUInt(&ok, 16);
    if (!ok || text.size() != 6)
        return std::nullopt;
    return int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::optional<bool> ParseOnOff(const QString& text)
{
    // Only the exact lowercase words match; anything else, "On" included, gives nothing.
    if (text == QStringLiteral("on"))
        return true;
    if (text == QStringLiteral("off"))
        return false;
    return std::nullopt;
}

}  // namespace zorvan::cli
