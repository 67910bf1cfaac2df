/*
 * Keeps ProfileState and the configuration in step with files in the data folder. LoadCID reads
 * the last used CID and MID and picks the matching device slot. LoadPro then reads that model's
 * store, a 4-byte current profile id followed by the records, and puts it into the state under
 * profileLock, replacing each unusable record with a new profile. The save functions copy the
 * records under the same lock and write the copy after releasing it. SaveLoadedProfiles writes to
 * the model the profiles were loaded for, SavePro to the current device.
 */
#include "profile/files/profile_store.h"

#include "app/configuration.h"
#include "app/log.h"
#include "macro/macro_files.h"
#include "profile/rules/profile_defaults.h"
#include "profile/session/profile_state.h"
#include "text/language_texts.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>

namespace zorvan {
namespace {

// The store is the 4-byte current id followed by every record back to back, and the assert ties
// this layout to kProfileStoreSize.
constexpr qsizetype kRecordsSize = qsizetype(sizeof(ProfileRecord)) * ProfileList::kCount;
static_assert(4 + kRecordsSize == kProfileStoreSize);

QString CidFile(const QString& dataDir)
{
    return dataDir + QStringLiteral("CID.dct");
}

// memcpy reads the value at any alignment; bytes must hold at least four.
uint32_t ReadU32(const char* bytes)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void AppendU32(QByteArray& bytes, uint32_t value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The stored current id and the four records; nothing when the store cannot be used.
bool ReadStore(const QString& path, uint32_t& currentId, std::array<ProfileRecord, ProfileList::kCount>& records)
{
    QFile file(path);
    // errno is cleared so that only an error set by this open is logged. When open leaves it at 0,
    // the QFile error code is logged instead.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        Log("LoadPro: open file err=%d", errno != 0 ? errno : int(file.error()));
        return false;
    }
    // A file of any other size is refused before reading, so a partial store is never mixed into
    // the records.
    if (file.size() != kProfileStoreSize) {
        Log("LoadPro err: wrong size");
        return false;
    }
    const QByteArray bytes = file.read(kProfileStoreSize);
    if (bytes.size() != kProfileStoreSize) {
        Log("ReadFile err=%d", int(file.error()));
        return false;
    }
    currentId = ReadU32(bytes.constData());
    // Records are copied raw from offset 4; whether each is usable is left to LoadPro.
    std::memcpy(records.data(), bytes.constData() + 4, size_t(kRecordsSize));
    return true;
}

}  // namespace

QString ProfileStoreName(int32_t cid, int32_t mid)
{
    return QString::asprintf("PRO_%02x%02x.dct", unsigned(cid), unsigned(mid));
}

void LoadCID(const QString& dataDir)
{
    Configuration& config = Config();
    // Slot 0 is used when the file is missing, is shorter than 8 bytes, or names no slot that
    // holds a model. Otherwise the first matching slot wins.
    int chosen = 0;
    QFile file(CidFile(dataDir));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(kCidFileSize);
        if (bytes.size() == kCidFileSize) {
            const int32_t cid = int32_t(ReadU32(bytes.constData()));
            const int32_t mid = int32_t(ReadU32(bytes.constData() + 4));
            for (int i = 0; i < kDeviceSlots; ++i) {
                const DeviceDescription& d = config.devices[size_t(i)];
                if (d.HoldsModel() && d.CID == cid && d.MID == mid) {
                    chosen = i;
                    break;
                }
            }
        }
    }
    // This runs on every path, the fallback to slot 0 included.
    config.SetCurrentDeviceIndex(chosen);
    const DeviceDescription& device = config.devices[size_t(chosen)];
    Log("LoadCID ok: cid=%02x, mid=%02x", unsigned(device.CID), unsigned(device.MID));
}

bool SaveCID(const QString& dataDir)
{
    const DeviceDescription* device = CurrentDevice();
    if (device == nullptr)
        return false;
    Log("SaveCID: cid=%02x, mid=%02x", unsigned(device->CID), unsigned(device->MID));
    QByteArray bytes;
    // CID, then MID, as two 32-bit values: the 8 bytes LoadCID reads back.
    AppendU32(bytes, uint32_t(device->CID));
    AppendU32(bytes, uint32_t(device->MID));
    return MyCreateFile(CidFile(dataDir), bytes).Ok();
}

bool LoadPro(ProfileState& state, const QString& dataDir)
{
    const DeviceDescription* device = CurrentDevice();
    if (device == nullptr)
        return false;
    uint32_t currentId = 0;
    std::array<ProfileRecord, ProfileList::kCount> records{};
    const bool loaded = ReadStore(dataDir + ProfileStoreName(device->CID, device->MID), currentId, records);
    // The default keys are copied from the current device whether or not the store was read.
    Config().CopyDefaultKeys();
    // A failed read gives no usable current id, so it is reset to 0.
    if (!loaded)
        currentId = 0;
    // A record that is not a profile (its magic wrong or its id 0) cannot be used: the writer
    // refuses a profile without id, so the mouse could never be written from it. It becomes a
    // new profile, the same as every record of a store that could not be read.
    bool allKept = loaded;
    const QString base = GetText("tc_msg35");
    for (int i = 0; i < ProfileList::kCount; ++i) {
        ProfileRecord& record = records[size_t(i)];
        // After a failed read every record is rebuilt, because the array then holds only its
        // zeroed start.
        if (loaded && record.IsValid())
            continue;
        if (loaded)
            Log("LoadPro err: record %d is not a profile (magic=0x%x, id=0x%x)", i, record.magic, record.id);
        // Names use the 1-based slot, so index 2 becomes "<tc_msg35 text> 3".
        record = MakeNewProfile(QStringLiteral("%1 %2").arg(base).arg(i + 1).toStdU16String());
        allKept = false;
    }
    {
        // The profiles, the store model and the pending partial record change together in one
        // locked step.
        std::lock_guard lock(state.profileLock);
        state.profiles.Assign(records, currentId);
        state.storeModel = ModelIds{device->CID, device->MID};
        // A pending partial read belonged to the store that was loaded before, so it is dropped.
        state.storeRecord.reset();
    }
    Log("LoadPro ok: cid=%02x, mid=%02x", unsigned(device->CID), unsigned(device->MID));
    // True only when every record came from the store unchanged.
    return allKept;
}

bool SavePro(ProfileState& state, const QString& dataDir)
{
    const DeviceDescription* device = CurrentDevice();
    if (device == nullptr)
        return false;
    return SaveProfileStore(state, ModelIds{device->CID, device->MID}, dataDir);
}

bool SaveLoadedProfiles(ProfileState& state, const QString& dataDir)
{
    // The model the profiles were loaded for takes precedence over the current device, which may
    // have changed since the load.
    if (const std::optional<ModelIds> model = state.LoadedStoreModel())
        return SaveProfileStore(state, *model, dataDir);
    return SavePro(state, dataDir);
}

bool SaveProfileStore(ProfileState& state, const ModelIds& model, const QString& dataDir)
{
    QByteArray bytes;
    {
        std::lock_guard lock(state.profileLock);
        const ProfileRecord* current = state.profiles.Current();
        // Without a current profile nothing is written, and the old file stays.
        if (current == nullptr)
            return false;
        bytes.reserve(kProfileStoreSize);
        // The current id is taken from the current record, so the next LoadPro picks the same
        // profile.
        AppendU32(bytes, current->id);
        for (int i = 0; i < ProfileList::kCount; ++i) {
            // A partial read of the mouse stays out of the store (see ProfileState::storeRecord).
            const ProfileRecord* record = state.storeRecord && state.storeRecord->first == i ? &state.storeRecord->second
                                                                                              : state.profiles.At(i);
            // Records are written raw in slot order, the layout ReadStore copies back.
            bytes.append(reinterpret_cast<const char*>(record), sizeof(ProfileRecord));
        }
    }
    // The file is written after the lock is released, from the copy held in bytes.
    Log("SavePro: cid=%02x, mid=%02x", unsigned(model.cid), unsigned(model.mid));
    const FileWriteResult result = MyCreateFile(dataDir + ProfileStoreName(model.cid, model.mid), bytes);
    // A failure to create or to write the file is logged with its error code before the result is
    // returned.
    if (result.stage == FileWriteResult::kCreate)
        Log("SavePro: CreateFile err=%d", result.error);
    else if (result.stage == FileWriteResult::kWrite)
        Log("SavePro: WriteFile err=%d", result.error);
    return result.Ok();
}

}  // namespace zorvan
