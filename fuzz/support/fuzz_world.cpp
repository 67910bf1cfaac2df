/*
 * Builds the shared world the profile and macro fuzz targets run in. SetUpWorld must come first,
 * because it loads the configuration that every other function here reads and sets the data folder
 * that WriteDataFile and the macro files use. UseModel then picks the current device, and
 * NewProfiles and FactoryImage cache their results by that device index, so they follow whichever
 * model was chosen last. ResetSessionProfiles and ResetLibrary put the shared session and library
 * back to a known state before each input. DirectMouse connects the emulated firmware to a real
 * device link through DirectHandle, so each feature report is handled and answered on the calling
 * thread.
 */
#include "fuzz_world.h"

#include "app/configuration.h"
#include "app/log.h"
#include "app/message_box.h"
#include "app/paths.h"
#include "device/event_dispatch.h"
#include "macro/macro_files.h"
#include "macro/macro_library.h"
#include "macro/macro_record.h"
#include "macro/time_stamp_id.h"
#include "profile/records/factory_image.h"
#include "profile/rules/profile_defaults.h"
#include "profile/io/profile_pauses.h"
#include "profile/session/profile_state.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace zorvan::fuzz {
namespace {

// The command interface of DirectMouse: a feature report goes straight to the firmware.
class DirectHandle : public HidHandle {
public:
    // The handle shares ownership of the firmware with DirectMouse's firmware_, so both send
    // requests to the same emulated mouse.
    explicit DirectHandle(std::shared_ptr<MouseFirmware> firmware) : firmware_(std::move(firmware)) {}
    HidStatus SendFeatureReport(const HidReport& report) override
    {
        // When the firmware does not take a request, the send is reported as kNotConnected with
        // ENODEV.
        if (!firmware_->HandleFeatureReport(report.data(), report.size()))
            return {HidError::kNotConnected, ENODEV};
        return {};
    }
    // Answers never arrive here, because the firmware's sink puts them straight into the reply
    // queue, so a read always times out with a length of zero.
    HidStatus ReadInputReport(HidReport&, size_t& length, int) override
    {
        length = 0;
        return {HidError::kTimeout, 0};
    }
    void CancelRead() override {}
    HidStatus GetAttributes(HidAttributes&) override { return {}; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    int LogId() const override { return 1; }

private:
    std::shared_ptr<MouseFirmware> firmware_;
};

// Only device slots that hold a model are listed, so that UseModel can map any selector byte onto
// a real model.
std::vector<int> ModelIndexes()
{
    std::vector<int> models;
    for (int i = 0; i < kDeviceSlots; ++i) {
        if (Config().devices[size_t(i)].HoldsModel())
            models.push_back(i);
    }
    return models;
}

// Event i is {'A'+i%26 or 0xF0+i%5, i%3, i*7}, by whether i is even; for example, event 0 is
// {'A',0,0} and event 1 is {0xF1,1,7}. Callers keep events within the size of m.events.
StMacro LibraryMacro(uint32_t id, const char16_t* name, int events)
{
    StMacro m = NewEmptyMacro(QString::fromUtf16(name));
    m.id = id;
    for (int i = 0; i < events; ++i)
        m.events[i] = {uint16_t(i % 2 == 0 ? 'A' + i % 26 : 0xF0 + i % 5), uint16_t(i % 3), uint32_t(i * 7)};
    return m;
}

}  // namespace

void SetUpWorld()
{
    // Each fuzz input calls this function, but only the first call does the work.
    static std::once_flag once;
    std::call_once(once, [] {
        SetMessageHandler([](const ShownMessage&) {});
        SetDebugOutput([](const std::string&) {});
        if (!LoadConfiguration(QStringLiteral(ZORVAN_SOURCE_DIR "/data/cfg.ini"), QString(), Config())) {
            std::fprintf(stderr, "fuzz: cannot load %s/data/cfg.ini\n", ZORVAN_SOURCE_DIR);
            std::abort();
        }
        ResetLog();
        // All pauses are set to zero so that reads, writes and id making never sleep during an
        // execution.
        Pauses() = ProfilePauses{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                 std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                 std::chrono::milliseconds(0)};
        SetTimeStampIdPause(std::chrono::milliseconds(0));
        // The string is static so that the atexit handler can still read it; mkdtemp replaces the
        // XXXXXX in place, which is why a writable buffer is passed.
        static std::string data =
            std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zorvan-fuzz-XXXXXX";
        Expect(::mkdtemp(data.data()) != nullptr, "no temporary data folder");
        // std::abort does not run atexit handlers, so a finding raised through Expect leaves the
        // temporary folder behind.
        std::atexit([] { RemoveTree(data); });
        // The trailing slash lets callers append a file name directly, as WriteDataFile does.
        Paths().dataDir = QFile::decodeName(data.c_str()) + u'/';
    });
}

int UseModel(uint8_t selector)
{
    // The model list is built on the first call, after SetUpWorld has loaded cfg.ini. For example,
    // with three models, selector 7 picks models[1].
    static const std::vector<int> models = ModelIndexes();
    const int index = models[selector % models.size()];
    Config().SetCurrentDeviceIndex(index);
    Config().CopyDefaultKeys();
    return index;
}

const std::array<ProfileRecord, ProfileList::kCount>& NewProfiles()
{
    // A std::map node never moves when other entries are added, so the returned reference stays
    // valid across models.
    static std::map<int, std::array<ProfileRecord, ProfileList::kCount>> made;
    const int model = Config().CurrentDeviceIndex();
    auto it = made.find(model);
    if (it == made.end()) {
        std::array<ProfileRecord, ProfileList::kCount> records{};
        for (int i = 0; i < ProfileList::kCount; ++i)
            records[size_t(i)] = MakeNewProfile(u"fuzz");
        it = made.emplace(model, records).first;
    }
    return it->second;
}

ProfileState& Profiles()
{
    static ProfileState state;
    return state;
}

void ResetSessionProfiles()
{
    ProfileState& state = Profiles();
    {
        std::lock_guard lock(state.profileLock);
        // The list and the macro names are replaced under profileLock; a dpiLevel of -1 is the "no
        // level" value that CheckTakenOver also accepts.
        state.profiles.Assign(NewProfiles(), NewProfiles()[0].id);
        state.macroNames = {};
    }
    state.syncFlag = true;
    state.dpiLevel = -1;
}

std::vector<StMacro> LibraryMacros()
{
    std::vector<StMacro> macros{LibraryMacro(1, u"plain", 4), LibraryMacro(2, u"full", kMacroEventSlots),
                                LibraryMacro(3, u"odd repeat", 10), LibraryMacro(4, u"", 2)};
    macros[2].repeatCount = 300;
    macros[2].loopMode = 9;
    for (int i = 0; i < kMacroNameUnits; ++i)
        macros[3].name[i] = u'x';
    return macros;
}

void ResetLibrary()
{
    static const std::vector<StMacro> macros = LibraryMacros();
    // The folder and the record of files are cleared before the library, so the four macros are
    // added again with no earlier names taken.
    QDir(MacroFolder()).removeRecursively();
    ForgetMacroFiles();
    Macros().Clear();
    for (const StMacro& m : macros)
        Macros().AddCopy(m);
}

void Expect(bool holds, const char* what)
{
    if (holds)
        return;
    // std::abort raises SIGABRT, which libFuzzer reports as a crash, keeping the input that caused
    // it.
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

QString WriteDataFile(const QString& name, const QByteArray& bytes)
{
    const QString path = Paths().dataDir + name;
    QFile file(path);
    // A short write also aborts, because the written count must equal bytes.size().
    Expect(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "input not written");
    return path;
}

void RemoveTree(const std::string& root)
{
    // Returning 0 keeps nftw walking even when a remove fails. FTW_DEPTH visits a folder's
    // contents before the folder itself, so each folder is empty by the time it is removed; 16
    // limits how many descriptors nftw keeps open.
    const auto remove = [](const char* path, const struct stat*, int, struct FTW*) {
        ::remove(path);
        return 0;
    };
    ::nftw(root.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS);
}

DirectMouse::DirectMouse(const eeprom::ProfileImage& image)
{
    const DeviceDescription& model = *CurrentDevice();
    // Every profile slot gets the same image, so whichever profile the firmware treats as active
    // serves the fuzzed bytes.
    eeprom::ProfileImages images{};
    images.fill(image);
    firmware_ = std::make_shared<MouseFirmware>(uint8_t(model.CID), uint8_t(model.MID), images);
    // The sink captures this, so answers go into this object's replies_ while HandleFeatureReport
    // is still running.
    const auto answer = [this](const HidReport& report, std::chrono::milliseconds) {
        DispatchInputReport(report.data(), report.size(), replies_, nullptr);
    };
    firmware_->SetSinks(answer, {});
    link_.timing = ExchangeTiming{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                  std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    link_.SetHandles(std::make_shared<DirectHandle>(firmware_), nullptr);
}

eeprom::ProfileImage FactoryImage()
{
    static std::map<int, eeprom::ProfileImage> made;
    const int model = Config().CurrentDeviceIndex();
    auto it = made.find(model);
    if (it == made.end()) {
        const auto built = BuildFactoryImages(*CurrentDevice());
        eeprom::ProfileImage image{};
        // The model's first image is copied, cut to the size of ProfileImage when longer and left
        // zero-filled past its end when shorter.
        std::copy_n(built[0].begin(), std::min(built[0].size(), image.size()), image.begin());
        it = made.emplace(model, image).first;
    }
    // The image is returned by value, so a caller can overwrite its copy without changing the
    // cache.
    return it->second;
}

}  // namespace zorvan::fuzz
