/*
 * Builds the function menu the key page shows for one key, from the function catalogue filtered by
 * the model and the options. First-level functions and group rows are merged and sorted by their
 * menu order, and that sorted list is copied out first. Each group row's second-level entries are
 * then appended, with the group row's list position as their parent. Catalogue groups come from
 * GroupFunctions, which filters with Shown and sorts by menu order; the snipe group is built
 * instead from DPI steps looked up in the sensor's table. The finished list is cut to
 * kMenuEntriesMax entries.
 */
#include "profile/rules/key_menu.h"

#include "app/function_catalogue.h"
#include "app/key_assignment.h"
#include "profile/rules/function_name.h"
#include "text/language_texts.h"

#include <algorithm>

namespace zorvan {
namespace {

// The snipe candidates are 100, 200, … 1100: eleven values, before the sensor table filters them.
constexpr int kSnipeDpiStep = 100;
constexpr int kSnipeDpiMax = 1100;

QString EntryText(const FunctionEntry& f)
{
    // Texts longer than kMenuTextMax (39) characters are cut, not rejected.
    return FunctionText(f).left(kMenuTextMax);
}

bool DefaultKeysHold(uint32_t dwFunID, const DeviceDescription& device)
{
    // Clamping keeps a negative or oversized KeyCount from reading outside one row of the default
    // key table.
    const int keys = std::clamp(device.KeyCount, 0, kKeysPerSet);
    // Only the first key set's default table is consulted: the entry is shown when some default
    // key there already holds this function.
    return std::any_of(device.KeyTables[0], device.KeyTables[0] + keys,
                       [dwFunID](const KeyAssignment& k) { return k.dwFunID == dwFunID; });
}

// Whether the model and the options show an entry of the catalogue.
bool Shown(const FunctionEntry& f, const DeviceDescription& device, const AppOptions& options)
{
    switch (f.dwFunID) {
    case kFunLightSwitch:
        return device.ShowRGBSw != 0 && (device.ShowMainEffect != 0 || device.ShowLogoEffect != 0);
    case kFunRateSwitch:
        return device.ShowUsbRate != 0;
    case kFunProfileSwitch:
        return options.ShowProSw != 0;
    case kFunLightOnOff:
        return DefaultKeysHold(f.dwFunID, device);
    case kFunDpiUp:
    case kFunDpiDown:
    case kFunDpiCycle:
        // Each DPI entry tests the mask bit at its distance from kFunDpiUp, so kFunDpiUp itself
        // tests bit 0.
        return (device.DpiMenuMask & (1 << (f.dwFunID - kFunDpiUp))) != 0;
    case kFunWebStop:
        // The entry stays hidden while its language text is empty.
        return !GetText(TextKey::Named(f.textKey)).isEmpty();
    default:
        break;
    }
    if (f.details == FunctionDetails::kExtraKey) {
        // Entries stop at the first extra key the model lacks.
        const uint32_t index = f.Code();
        // Every ExKeys slot from 0 through the entry's code must be non-zero; for code 2, a zero
        // in slot 1 hides the entry even if slot 2 is set.
        return std::all_of(device.ExKeys.begin(), device.ExKeys.begin() + index + 1, [](int32_t v) { return v != 0; });
    }
    return true;
}

bool GroupShown(const MenuGroupRow& g, const DeviceDescription& device)
{
    // Only the DPI group can be hidden, when DpiMenuMask has no bits; every other group row is
    // always listed.
    return g.group != MenuGroup::kDpi || device.DpiMenuMask != 0;
}

// The catalogue's shown entries of one group, in menu order.
std::vector<const FunctionEntry*> GroupFunctions(MenuGroup group, const DeviceDescription& device,
                                                 const AppOptions& options)
{
    std::vector<const FunctionEntry*> functions;
    for (const FunctionEntry& f : FunctionCatalogue()) {
        if (f.group == group && Shown(f, device, options))
            functions.push_back(&f);
    }
    // A stable sort keeps catalogue order among entries with the same menuOrder.
    std::stable_sort(functions.begin(), functions.end(),
                     [](const FunctionEntry* a, const FunctionEntry* b) { return a->menuOrder < b->menuOrder; });
    return functions;
}

void AddGroupEntries(std::vector<KeyMenuEntry>& entries, int parent, MenuGroup group,
                     const DeviceDescription& device, const AppOptions& options, const SensorTables& sensors)
{
    if (group != MenuGroup::kSnipe) {
        for (const FunctionEntry* f : GroupFunctions(group, device, options))
            entries.push_back({parent, f->dwFunID, EntryText(*f), false});
        return;
    }
    for (int dpi = kSnipeDpiStep; dpi <= kSnipeDpiMax; dpi += kSnipeDpiStep) {
        // DpiIndex gives the value's position in the sensor's table. A negative result (not in the
        // table) or one above kSnipePositionMax drops that value; SnipePick turns the kept
        // position into the posted code.
        const int position = sensors.DpiIndex(device.Sensor, dpi);
        if (position >= 0 && position <= kSnipePositionMax)
            entries.push_back({parent, SnipePick(position), QString::number(dpi), false});
    }
}

}  // namespace

std::vector<KeyMenuEntry> KeyMenuEntries(const DeviceDescription& device, const AppOptions& options,
                                         const SensorTables& sensors)
{
    // Pairs each first-level entry with its sort key and the group a group row opens (kNone for
    // plain functions).
    struct Row {
        uint8_t order;
        KeyMenuEntry entry;
        MenuGroup group;  // the group a group row opens
    };
    std::vector<Row> rows;
    for (const FunctionEntry* f : GroupFunctions(MenuGroup::kFirst, device, options))
        rows.push_back({f->menuOrder, {kMenuFirstLevel, f->dwFunID, EntryText(*f), false}, MenuGroup::kNone});
    for (const MenuGroupRow& g : MenuGroupRows()) {
        if (GroupShown(g, device)) {
            const QString text = GetText(TextKey::Named(g.textKey)).left(kMenuTextMax);
            rows.push_back({g.menuOrder, {kMenuFirstLevel, g.code, text, true}, g.group});
        }
    }
    // Plain functions and group rows share one ordering, so they interleave by menuOrder.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.order < b.order; });

    std::vector<KeyMenuEntry> entries;
    for (const Row& r : rows)
        entries.push_back(r.entry);
    // int(i) is valid as the parent because the first-level entries were copied into `entries` in
    // this same order, so row i sits at list position i.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].entry.groupRow)
            AddGroupEntries(entries, int(i), rows[i].group, device, options, sensors);
    }
    // The snipe group comes last, so its highest values go first.
    if (entries.size() > size_t(kMenuEntriesMax))
        entries.resize(size_t(kMenuEntriesMax));
    return entries;
}

}  // namespace zorvan
