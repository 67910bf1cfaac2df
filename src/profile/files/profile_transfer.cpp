#include "profile/files/profile_transfer.h"

#include "app/configuration.h"
#include "app/log.h"
#include "macro/macro_files.h"
#include "macro/macro_library.h"
#include "macro/time_stamp_id.h"
#include "profile/records/function_codes.h"
#include "profile/rules/profile_import_fit.h"
#include "text/language_texts.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace zorvan {
namespace {

constexpr qsizetype kRecordSize = qsizetype(sizeof(ProfileRecord));
constexpr qsizetype kMacroSize = qsizetype(sizeof(StMacro));
static_assert(kRecordSize + kProfileExportMacros * kMacroSize == kProfileExportSize);

// A language text, or `fallback` when the language has none.
QString TextOr(TextKey key, const QString& fallback)
{
    const QString text = GetText(key);
    return text.isEmpty() ? fallback : text;
}

// Calls `visit` for every macro key of the three key sets, in order.
template <typename Record, typename Visit>
void ForEachMacroKey(Record& profile, Visit visit)
{
    for (int set = 0; set < kKeySets; ++set) {
        for (int k = 0; k < kKeysPerSet; ++k) {
            auto* key = profile.KeyAt(set, k);
            if (key->Major() == kClassMacro)
                visit(*key);
        }
    }
}

// The file's macro record with this id (empty fileMacros have id 0 and never match).
const StMacro* FindInFile(const std::array<StMacro, kProfileExportMacros>& fileMacros, uint32_t id)
{
    if (id == 0)
        return nullptr;
    const auto it = std::find_if(fileMacros.begin(), fileMacros.end(), [id](const StMacro& m) { return m.id == id; });
    return it == fileMacros.end() ? nullptr : &*it;
}

// Whether every file macro the keys use can go into the library: each must be a macro record
// (an overwrite with another record would leave a library entry no reader accepts), and the
// new ones must fit. Checked before anything changes, so a refused import leaves the library
// as it was instead of holding the macros merged before the one that failed.
// Nothing when they fit, the reason otherwise.
std::optional<ShownMessage> FileMacrosRefusal(const ProfileRecord& record,
                                              const std::array<StMacro, kProfileExportMacros>& fileMacros)
{
    bool fit = true;
    std::vector<uint32_t> added;
    ForEachMacroKey(record, [&](const KeyAssignment& key) {
        const StMacro* found = FindInFile(fileMacros, key.dwMacroID);
        if (!fit || found == nullptr)
            return;
        const uint32_t magic = found->magic;
        const uint32_t id = found->id;
        if (magic != kMacroMagic) {
            Log("Add_Macro: FAILED, dwMagicNumber=0x%x", magic);
            fit = false;
        } else if (!Macros().Contains(id) && std::find(added.begin(), added.end(), id) == added.end()) {
            added.push_back(id);
        }
    });
    if (!fit)
        return ErrorMessage(TextOr("tc_tip3", QStringLiteral("This is not a valid profile")));
    if (Macros().Count() + int(added.size()) > kMacroLibraryMax) {
        Log("ImportProfile: %d new macro(s) do not fit into the macro library", int(added.size()));
        return ErrorMessage(QStringLiteral("The macro library has no room for the %1 new macro(s) of this profile.")
                                .arg(added.size()));
    }
    return std::nullopt;
}

// Puts the file's macros into the library: a macro the library knows by id is overwritten,
// another is added under a new id that the keys using it take. False when a macro cannot be
// added: the import then ends without changing the profile, with the reason.
std::optional<ShownMessage> MergeFileMacros(ProfileRecord& record,
                                            const std::array<StMacro, kProfileExportMacros>& fileMacros)
{
    if (std::optional<ShownMessage> refusal = FileMacrosRefusal(record, fileMacros))
        return refusal;
    std::map<uint32_t, uint32_t> newIds;  // file id → id given in this import
    bool ok = true;
    ForEachMacroKey(record, [&](KeyAssignment& key) {
        if (!ok)
            return;
        const StMacro* found = FindInFile(fileMacros, key.dwMacroID);
        if (found == nullptr)
            return;
        const uint32_t fileId = found->id;  // by value: the record's fields are packed
        if (const auto given = newIds.find(fileId); given != newIds.end()) {
            key.dwMacroID = given->second;
            return;
        }
        if (Macros().Contains(fileId)) {
            ReplaceMacro(*found);
            return;
        }
        StMacro added = *found;
        added.id = NewTimeStampId();
        if (!AddMacroFromProfile(added)) {
            ok = false;
            return;
        }
        newIds[fileId] = added.id;
        key.dwMacroID = added.id;
    });
    if (!ok)
        return ErrorMessage(QStringLiteral("The macros of this profile could not be added to the macro library."));
    return std::nullopt;
}

}  // namespace

ChangeOutcome ExportProfile(ProfileState& state, const QString& filePath)
{
    const int level = state.dpiLevel.load();
    ProfileRecord record{};
    if (!state.EditCurrent([&](ProfileRecord& current) {
            current.savedDpiLevel = level;
            record = current;
        }))
        return ChangeOutcome::Refused();
    Log("ExportProfile: g_nCurDpiLevel=%d", level);

    QByteArray image(kProfileExportSize, '\0');
    std::memcpy(image.data(), &record, size_t(kRecordSize));
    // Keys sharing a macro share its record: the ten records hold ten different macros.
    std::vector<uint32_t> stored;
    ForEachMacroKey(record, [&](const KeyAssignment& key) {
        const uint32_t id = key.dwMacroID & 0xFFFFFF;
        if (stored.size() == size_t(kProfileExportMacros) || std::find(stored.begin(), stored.end(), id) != stored.end())
            return;
        const std::optional<StMacro> macro = Macros().FindById(id);
        if (!macro)
            return;
        std::memcpy(image.data() + kRecordSize + kMacroSize * qsizetype(stored.size()), &*macro, size_t(kMacroSize));
        stored.push_back(id);
    });
    if (!MyCreateFile(filePath, image).Ok())
        return ChangeOutcome::Failed(ErrorMessage(QStringLiteral("Create profile failed.")));
    return {};
}

ProfileImport ImportProfile(ProfileState& state, const QString& filePath, bool underPid)
{
    const auto refused = [](std::optional<ShownMessage> why) { return ProfileImport{ChangeOutcome::Refused(std::move(why)), {}, {}}; };
    const std::optional<ProfileRecord> current = state.CurrentCopy();
    if (!current)
        return refused(std::nullopt);
    const DeviceDescription* currentDevice = CurrentDevice();
    const DeviceDescription device = currentDevice != nullptr ? *currentDevice : DeviceDescription{};
    QFile file(filePath);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno != 0 ? errno : int(file.error());
        const QString tip = GetText("tc_tip2");
        return refused(ErrorMessage(tip.isEmpty() ? QStringLiteral("Open Profile Err = %1").arg(error)
                                                  : QStringLiteral("%1 %2").arg(tip).arg(error)));
    }
    QByteArray image = file.read(kProfileExportSize);
    if (image.isEmpty())
        return refused(ErrorMessage(QStringLiteral("Read profile failed.")));
    image.resize(kProfileExportSize, '\0');  // a short file: what is missing reads as zero
    ProfileRecord record{};
    std::memcpy(&record, image.constData(), size_t(kRecordSize));
    if (!record.IsValid())
        return refused(ErrorMessage(TextOr("tc_tip3", QStringLiteral("This is not a valid profile"))));
    std::array<StMacro, kProfileExportMacros> fileMacros{};
    std::memcpy(fileMacros.data(), image.constData() + kRecordSize, size_t(kMacroSize) * fileMacros.size());
    const auto macroKnown = [&fileMacros](uint32_t id) {
        return FindInFile(fileMacros, id) != nullptr || Macros().Contains(id & 0xFFFFFF);
    };
    const ImportFit fit = FitImportToModel(record, *current, device, macroKnown);
    if (!fit.refusal.isEmpty())
        return refused(ErrorMessage(fit.refusal));
    if (std::optional<ShownMessage> refusal = MergeFileMacros(record, fileMacros))
        return refused(std::move(refusal));

    if (!state.EditCurrent([&record](ProfileRecord& target) {
            const uint32_t ownId = target.id;
            target = record;
            target.id = ownId;
        }))
        return refused(std::nullopt);
    int level = record.savedDpiLevel;
    Log("ImportProfile: g_nCurDpiLevel=%d", level);
    const int levels = currentDevice != nullptr ? std::min(device.DpiLevelCount, kDpiLevels) : kDpiLevels;
    if (level < 0 || level >= levels)
        level = 0;
    state.dpiLevel.store(level);
    ChangeOutcome outcome;
    if (!fit.changes.isEmpty())
        outcome.message = WarningMessage(QStringLiteral("The imported profile was changed to fit this mouse:\n") +
                                         fit.changes.join(u'\n'));
    ApplyRequest request = ImportRequest(device, underPid);
    request.flags |= apply::kVerify;
    return ProfileImport{outcome, request, fit.changes};
}

}  // namespace zorvan
