/*
 * Reads a JSON profile document over a copy of the current record, then plans the edits that turn
 * the current profile into it. FieldReader writes the first problem into the caller's error string
 * and turns every later read into a no-op, so the readers run one after another and check Failed
 * only once at the end. ChangesToDocument compares the two records field by field and makes one
 * DocumentChange per difference. Fields held on the mouse go through the same edit functions as
 * the commands, while local fields are written directly. TryChanges replays the changes on a copy
 * and checks that the result matches the document. PlanDocument runs both steps in order, and
 * ReadBackEdit asks for verification on the edits that send something.
 */
#include "profile/rules/profile_document.h"

#include "app/function_catalogue.h"
#include "profile/rules/function_words.h"
#include "profile/records/apply_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zorvan {
namespace {

constexpr qint64 kIntMin = std::numeric_limits<int32_t>::min();
constexpr qint64 kIntMax = std::numeric_limits<int32_t>::max();
constexpr qint64 kUIntMax = std::numeric_limits<uint32_t>::max();

// Reads fields of a JSON object into record fields; the first problem names its field.
class FieldReader {
public:
    // The reader owns no error text: an empty caller string means no failure yet, so a string that
    // is non-empty on entry makes every read a no-op.
    explicit FieldReader(QString& error) : error_(error) {}

    bool Failed() const { return !error_.isEmpty(); }

    // Every field of `object` is one of `names`.
    bool OnlyKnown(const QJsonObject& object, const QString& path, std::initializer_list<const char*> names)
    {
        // Stops at the first unknown key and names it with its full path, e.g.
        // "record.dpi_effect.colour".
        for (auto it = object.begin(); it != object.end() && !Failed(); ++it) {
            const bool known = std::any_of(names.begin(), names.end(),
                                           [&](const char* name) { return it.key() == QLatin1String(name); });
            if (!known)
                error_ = QStringLiteral("%1: not a field of this document").arg(Join(path, it.key()));
        }
        return !Failed();
    }

    // A field that is absent leaves `into` as it was, so the record keeps the value it was seeded
    // with. Ranges default to int32.
    template <typename T>
    void Int(const QJsonObject& object, const QString& path, const char* name, T& into, qint64 min = kIntMin,
             qint64 max = kIntMax)
    {
        if (Failed() || !object.contains(QLatin1String(name)))
            return;
        IntValue(object.value(QLatin1String(name)), Join(path, QLatin1String(name)), into, min, max);
    }

    template <typename T>
    void IntValue(const QJsonValue& value, const QString& field, T& into, qint64 min, qint64 max)
    {
        if (Failed())
            return;
        const double number = value.toDouble();
        // Rejects non-numbers, including strings holding digits, and fractions such as 1.5.
        if (!value.isDouble() || std::floor(number) != number) {
            error_ = QStringLiteral("%1: expected an integer").arg(field);
            return;
        }
        // For example, a colour of 16777216 is above 0xFFFFFF and fails here.
        if (number < double(min) || number > double(max)) {
            // The number may be beyond any integer: written as it was read.
            error_ = QStringLiteral("%1: %2 is outside %3..%4").arg(field, QString::number(number, 'g', 17)).arg(min).arg(max);
            return;
        }
        // Going through qint64 lets uint32 fields take values up to kUIntMax, since those values
        // have already passed the range check.
        into = T(qint64(number));
    }

    // The object `name`, if present; false when absent or on error.
    bool Object(const QJsonObject& object, const QString& path, const char* name, QJsonObject& out)
    {
        // An absent object returns false without setting an error, so callers skip it quietly.
        if (Failed() || !object.contains(QLatin1String(name)))
            return false;
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isObject()) {
            error_ = QStringLiteral("%1: expected an object").arg(Join(path, QLatin1String(name)));
            return false;
        }
        out = value.toObject();
        return true;
    }

    // The array `name` of exactly `size` elements, if present.
    bool Array(const QJsonObject& object, const QString& path, const char* name, qsizetype size, QJsonArray& out)
    {
        if (Failed() || !object.contains(QLatin1String(name)))
            return false;
        return ArrayValue(object.value(QLatin1String(name)), Join(path, QLatin1String(name)), size, out);
    }

    bool ArrayValue(const QJsonValue& value, const QString& field, qsizetype size, QJsonArray& out)
    {
        // A wrong length fails just like a non-array; an stCombo of three elements reports
        // "expected an array of 4".
        if (!value.isArray() || value.toArray().size() != size) {
            error_ = QStringLiteral("%1: expected an array of %2").arg(field).arg(size);
            return false;
        }
        out = value.toArray();
        return true;
    }

    bool ObjectAt(const QJsonArray& array, qsizetype i, const QString& field, QJsonObject& out)
    {
        if (Failed())
            return false;
        if (!array.at(i).isObject()) {
            error_ = QStringLiteral("%1: expected an object").arg(field);
            return false;
        }
        out = array.at(i).toObject();
        return true;
    }

    void Fail(const QString& text) { error_ = text; }

    // An empty path gives the bare name, which is how top-level fields such as "profile" are
    // reported.
    static QString Join(const QString& path, const QString& name) { return path.isEmpty() ? name : path + u'.' + name; }

private:
    QString& error_;
};

// Reads one lighting block; its colour is limited to 24 bits, and its other members may be any
// int32.
void ReadLight(FieldReader& r, const QJsonObject& record, const char* name, LightingBlock& light)
{
    QJsonObject o;
    const QString path = QStringLiteral("record.") + QLatin1String(name);
    if (!r.Object(record, QStringLiteral("record"), name, o) ||
        !r.OnlyKnown(o, path, {"mode", "speed", "brightness", "colour"}))
        return;
    r.Int(o, path, "mode", light.mode);
    r.Int(o, path, "speed", light.speed);
    r.Int(o, path, "brightness", light.brightness);
    r.Int(o, path, "colour", light.colour, 0, 0xFFFFFF);
}

// matrix is read, but SameKey never compares it and TryChanges copies the resulting keys over the
// document's, so a document's matrix value neither plans a change nor causes a mismatch.
void ReadKey(FieldReader& r, const QJsonObject& o, const QString& path, KeyAssignment& key)
{
    if (!r.OnlyKnown(o, path, {"dwFunID", "matrix", "dwMacroID", "stCombo", "dwParameter"}))
        return;
    r.Int(o, path, "dwFunID", key.dwFunID, 0, kUIntMax);
    r.Int(o, path, "matrix", key.matrix, 0, kUIntMax);
    r.Int(o, path, "dwMacroID", key.dwMacroID, 0, kUIntMax);
    r.Int(o, path, "dwParameter", key.dwParameter, 0, kUIntMax);
    QJsonArray combo;
    if (r.Array(o, path, "stCombo", 4, combo)) {
        // Each of the four combo bytes must lie in 0..255.
        for (qsizetype i = 0; i < 4; ++i)
            r.IntValue(combo.at(i), QStringLiteral("%1.stCombo[%2]").arg(path).arg(i), key.stCombo[i], 0, 255);
    }
}

// Needs exactly kKeySets arrays of kKeysPerSet objects each, and stops at the first failure.
void ReadKeys(FieldReader& r, const QJsonObject& record, ProfileRecord& p)
{
    QJsonArray sets;
    if (!r.Array(record, QStringLiteral("record"), "keys", kKeySets, sets))
        return;
    for (qsizetype s = 0; s < kKeySets && !r.Failed(); ++s) {
        QJsonArray keys;
        const QString setPath = QStringLiteral("record.keys[%1]").arg(s);
        if (!r.ArrayValue(sets.at(s), setPath, kKeysPerSet, keys))
            return;
        for (qsizetype k = 0; k < kKeysPerSet && !r.Failed(); ++k) {
            QJsonObject key;
            const QString path = QStringLiteral("%1[%2]").arg(setPath).arg(k);
            if (r.ObjectAt(keys, k, path, key))
                ReadKey(r, key, path, p.Key[s][k]);
        }
    }
}

// Needs exactly kDpiLevels level objects. "hidden" is read here but later overwritten from the
// rules' result in TryChanges.
void ReadLevels(FieldReader& r, const QJsonObject& record, ProfileRecord& p)
{
    QJsonArray levels;
    if (!r.Array(record, QStringLiteral("record"), "dpi_levels", kDpiLevels, levels))
        return;
    for (qsizetype i = 0; i < kDpiLevels && !r.Failed(); ++i) {
        QJsonObject o;
        const QString path = QStringLiteral("record.dpi_levels[%1]").arg(i);
        if (!r.ObjectAt(levels, i, path, o) || !r.OnlyKnown(o, path, {"x", "y", "colour", "hidden"}))
            return;
        DpiLevelRecord& level = p.dpiLevels[i];
        r.Int(o, path, "x", level.x);
        r.Int(o, path, "y", level.y);
        r.Int(o, path, "colour", level.colour, 0, 0xFFFFFF);
        r.Int(o, path, "hidden", level.hidden, 0, 1);
    }
}

void ReadRecord(FieldReader& r, const QJsonObject& record, ProfileRecord& p)
{
    const QString path = QStringLiteral("record");
    if (!r.OnlyKnown(record, path,
                     {"id", "name", "current_key_set", "keys", "polling_rate", "xy_separate", "dpi_levels",
                      "dpi_level_count", "sensor", "lod", "ripple", "angle_snapping", "sleep_time", "debounce",
                      "light_off_moving", "dpi_effect", "main_light", "logo_light", "wheel_lines", "double_click",
                      "pointer_speed", "precision", "trails"}))
        return;
    // The id is accepted but never compared: TryChanges overwrites it with the profile's own id.
    r.Int(record, path, "id", p.id, 0, kUIntMax);
    if (record.contains(QStringLiteral("name"))) {
        const QJsonValue name = record.value(QStringLiteral("name"));
        // The length is counted in QString UTF-16 units against kProfileNameMaxChars.
        if (!name.isString() || name.toString().size() > kProfileNameMaxChars)
            r.Fail(QStringLiteral("record.name: expected a text of at most %1 characters").arg(kProfileNameMaxChars));
        else
            p.SetName(name.toString().toStdU16String());
    }
    r.Int(record, path, "current_key_set", p.currentKeySet, 0, kKeySets - 1);
    ReadKeys(r, record, p);
    r.Int(record, path, "polling_rate", p.pollingRate);
    r.Int(record, path, "xy_separate", p.xySeparate, 0, 1);
    ReadLevels(r, record, p);
    r.Int(record, path, "dpi_level_count", p.dpiLevelCount);
    // The document may repeat the sensor but cannot change it: the value is saved first, and a
    // different value fails with both values printed in hex.
    const int32_t sensor = p.sensor;
    r.Int(record, path, "sensor", p.sensor);
    if (!r.Failed() && p.sensor != sensor)
        r.Fail(QStringLiteral("record.sensor: the document is for sensor 0x%1, this profile's is 0x%2")
                   .arg(p.sensor, 0, 16)
                   .arg(sensor, 0, 16));
    r.Int(record, path, "lod", p.lod);
    r.Int(record, path, "ripple", p.ripple, 0, 1);
    r.Int(record, path, "angle_snapping", p.angleSnapping, 0, 1);
    r.Int(record, path, "sleep_time", p.sleepTime);
    r.Int(record, path, "debounce", p.debounce);
    r.Int(record, path, "light_off_moving", p.lightOffMoving, 0, 1);
    QJsonObject effect;
    if (r.Object(record, path, "dpi_effect", effect) &&
        r.OnlyKnown(effect, QStringLiteral("record.dpi_effect"), {"mode", "speed", "parameter"})) {
        r.Int(effect, QStringLiteral("record.dpi_effect"), "mode", p.dpiEffectMode);
        r.Int(effect, QStringLiteral("record.dpi_effect"), "speed", p.dpiEffectSpeed);
        r.Int(effect, QStringLiteral("record.dpi_effect"), "parameter", p.dpiEffectParameter);
    }
    ReadLight(r, record, "main_light", p.mainLight);
    ReadLight(r, record, "logo_light", p.logoLight);
    r.Int(record, path, "wheel_lines", p.wheelLines);
    r.Int(record, path, "double_click", p.doubleClickTime);
    r.Int(record, path, "pointer_speed", p.pointerSpeed);
    r.Int(record, path, "precision", p.enhancePrecision, 0, 1);
    r.Int(record, path, "trails", p.pointerTrails);
}

// The decimal rate of a stored value: 0x500 is 500 reports per second.
int RateHz(int32_t stored)
{
    // The stored value's hex digits are read as a decimal number: 0x1000 prints as "1000", giving
    // 1000 Hz. A stored 0x3E8 prints as "3e8", which fails to parse and gives 0.
    bool ok = false;
    const int hz = QString::number(stored, 16).toInt(&ok);
    return ok ? hz : 0;
}

bool SameKey(const KeyAssignment& a, const KeyAssignment& b)
{
    // matrix is left out, so two keys that differ only in their matrix count as the same.
    return a.dwFunID == b.dwFunID && a.dwMacroID == b.dwMacroID &&
           std::memcmp(a.stCombo, b.stCombo, sizeof a.stCombo) == 0 && a.dwParameter == b.dwParameter;
}

bool SameLight(const LightingBlock& a, const LightingBlock& b)
{
    return a.mode == b.mode && a.speed == b.speed && a.brightness == b.brightness && a.colour == b.colour;
}

// The members of a lighting block that differ, as a `light` command would name them.
LightChange LightDifference(const LightingBlock& from, const LightingBlock& to)
{
    LightChange change;
    if (from.mode != to.mode)
        change.mode = to.mode;
    if (from.speed != to.speed)
        change.speed = to.speed;
    if (from.brightness != to.brightness)
        change.brightness = to.brightness;
    if (from.colour != to.colour)
        change.colour = to.colour;
    return change;
}

// A lighting change made like the `light` command: the new effect first (it brings its own
// speed and brightness), then what the document sets beyond that.
void AddLight(std::vector<DocumentChange>& changes, const QString& field, const LightingBlock& from,
              const LightingBlock& to,
              const std::function<Edit(ProfileRecord&, const LightChange&, const EditTarget&)>& set,
              LightingBlock ProfileRecord::*block)
{
    // No change is planned when all four members already match.
    if (SameLight(from, to))
        return;
    changes.push_back({field, true, [set, block, to](EditTarget& t) {
                           ProfileRecord& p = t.profile;
                           // Differences are recomputed against the target profile at run time, so
                           // earlier changes in the plan are taken into account.
                           LightChange change = LightDifference(p.*block, to);
                           if (change.mode) {
                               // A new effect brings its own speed and brightness: only the
                               // document's values that its controls show are set with it.
                               const LightChange modeOnly{change.mode, {}, {}, {}, {}};
                               // The effect is tried alone on a copy, so the real profile changes
                               // only once, with the combined change.
                               ProfileRecord probe = p;
                               if (set(probe, modeOnly, t).IsChanged()) {
                                   // Only the members the new effect left different from the
                                   // document are sent. If the mode alone is refused, the full
                                   // difference goes to the final call instead.
                                   const LightChange rest = LightDifference(probe.*block, to);
                                   change.speed = rest.speed;
                                   change.brightness = rest.brightness;
                                   change.colour = rest.colour;
                               }
                           }
                           return set(p, change, t);
                       }});
}

}  // namespace

std::optional<ProfileDocument> ReadProfileDocument(const QByteArray& json, const ProfileRecord& current,
                                                   int currentDpiLevel, QString& error)
{
    // Any parse error stops the read, reporting Qt's message and the byte offset.
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = QStringLiteral("not JSON (%1 at offset %2)").arg(parse.errorString()).arg(parse.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = QStringLiteral("expected a JSON object as `read --json` prints it");
        return std::nullopt;
    }
    const QJsonObject top = document.object();
    ProfileDocument result;
    // The result starts as the current record, so every field the document omits keeps its current
    // value.
    result.record = current;
    result.currentDpiLevel = currentDpiLevel;
    FieldReader r(error);
    if (!r.OnlyKnown(top, {}, {"profile", "current_dpi_level", "record"}))
        return std::nullopt;
    if (top.contains(QStringLiteral("profile"))) {
        int profile = 0;
        // profile must lie in 0..3; it is set only when the document names it.
        r.Int(top, {}, "profile", profile, 0, 3);
        result.profile = profile;
    }
    // −1 is accepted and means "keep the caller's level", the same as leaving the field out.
    r.Int(top, {}, "current_dpi_level", result.currentDpiLevel, -1, kDpiLevels - 1);
    if (result.currentDpiLevel < 0)
        result.currentDpiLevel = currentDpiLevel;
    QJsonObject record;
    if (r.Object(top, {}, "record", record))
        ReadRecord(r, record, result.record);
    // On failure the caller's error string holds the message for the first failing field.
    if (r.Failed())
        return std::nullopt;
    return result;
}

std::optional<std::vector<DocumentChange>> ChangesToDocument(const ProfileRecord& current, int currentDpiLevel,
                                                             const ProfileDocument& document,
                                                             const EditContext& context, QString& error)
{
    const ProfileRecord& to = document.record;
    const DeviceDescription& device = context.device;
    std::vector<DocumentChange> changes;
    // Changes are marked as lighting only when `lighting` is passed as true, which only the DPI
    // effect change does here.
    const auto add = [&changes](QString field, ProfileEdit edit, bool lighting = false) {
        changes.push_back({std::move(field), lighting, std::move(edit)});
    };

    // Local fields: nothing on the mouse holds them.
    if (current.Name() != to.Name())
        add(QStringLiteral("record.name"), [name = std::u16string(to.Name())](EditTarget& t) {
            t.profile.SetName(name);
            return Edit::Changed(0, 0);
        });
    if (current.currentKeySet != to.currentKeySet)
        add(QStringLiteral("record.current_key_set"), [set = to.currentKeySet](EditTarget& t) {
            t.profile.currentKeySet = set;
            // Unlike the name, switching the set in use asks for kKeys with kAll.
            return Edit::Changed(apply::kKeys, apply::kAll);
        });
    // Keys of the set in use are assigned as `assign` does, those becoming a left click first
    // (the left-click guard looks at each step); the other sets are local.
    const int set = to.KeySetIndex();
    std::vector<int> keys;
    for (int k = 0; k < kKeysPerSet; ++k) {
        if (!SameKey(*current.KeyAt(set, k), *to.KeyAt(set, k)))
            keys.push_back(k);
    }
    // The partition keeps ascending order within each half: if keys 1, 4 and 6 differ and only 6
    // becomes a left click, the order is 6, 1, 4.
    std::stable_partition(keys.begin(), keys.end(), [&](int k) { return to.KeyAt(set, k)->dwFunID == kFunLeftClick; });
    for (const int k : keys) {
        const QString field = QStringLiteral("record.keys[%1][%2]").arg(set).arg(k);
        // Each key makes a round trip through its words. FunctionWords gives hex for a code with
        // no word, and ParseFunction decides whether that hex names a function.
        const QString words = FunctionWords(*to.KeyAt(set, k), device);
        QString problem;
        const std::optional<PickedFunction> picked = ParseFunction(words.split(u' '), device, problem);
        // A key the model locks is reported in preference to any parse problem.
        if (!KeyEditable(k, device, context.options))
            problem = QStringLiteral("key %1 cannot be changed on this model").arg(k + 1);
        else if (picked && !FunctionOffered(picked->code, device, context.options, context.sensors))
            problem = QStringLiteral("this model's function menu does not offer '%1'").arg(words);
        if (!problem.isEmpty() || !picked) {
            error = QStringLiteral("%1: %2").arg(field, problem);
            return std::nullopt;
        }
        // The parsed pick is captured by value, so the edit does not depend on the document once
        // it is planned.
        add(field, [k, picked = *picked](EditTarget& t) {
            return PickFunction(t.profile, k, picked.code, picked.details, t.device, t.defaultKeys);
        });
    }
    for (int s = 0; s < kKeySets; ++s) {
        // The `s != set` test in the inner condition skips the whole set in use, which was handled
        // above.
        for (int k = 0; k < kKeysPerSet && s != set; ++k) {
            if (SameKey(*current.KeyAt(s, k), *to.KeyAt(s, k)))
                continue;
            add(QStringLiteral("record.keys[%1][%2]").arg(s).arg(k), [s, k, key = *to.KeyAt(s, k)](EditTarget& t) {
                KeyAssignment& target = *t.profile.KeyAt(s, k);
                const uint32_t matrix = target.matrix;
                target = key;
                // The target keeps its own matrix; every other member of the key comes from the
                // document.
                target.matrix = matrix;
                return Edit::Changed(0, 0);
            });
        }
    }
    // DPI page, in the order its controls depend on each other.
    if (current.xySeparate != to.xySeparate)
        add(QStringLiteral("record.xy_separate"), [on = to.xySeparate != 0](EditTarget& t) {
            return SetXYSeparate(t.profile, on, t.device);
        });
    // A new level count may move the current level (SyncChangeDpiLevel), as `set levels` does.
    int levelAfterCount = currentDpiLevel;
    if (current.dpiLevelCount != to.dpiLevelCount) {
        const auto setCount = [n = to.dpiLevelCount](EditTarget& t) {
            return SetLevelCount(t.profile, n, t.device, t.options.SyncChangeDpiLevel != 0, t.dpiLevel);
        };
        ProfileRecord probe = current;
        EditTarget target(probe, levelAfterCount, context);
        setCount(target);
        add(QStringLiteral("record.dpi_level_count"), setCount);
    }
    for (int i = 0; i < kDpiLevels; ++i) {
        const DpiLevelRecord& a = current.dpiLevels[i];
        const DpiLevelRecord& b = to.dpiLevels[i];
        const QString field = QStringLiteral("record.dpi_levels[%1]").arg(i);
        if (a.x != b.x || a.y != b.y)
            add(field, [i, b, separate = to.xySeparate != 0](EditTarget& t) {
                return SetDpiValue(t.profile, i, b.x, separate ? std::optional<int>(b.y) : std::nullopt, t.device,
                                   t.sensors);
            });
        if (a.colour != b.colour)
            add(field + QStringLiteral(".colour"),
                [i, colour = b.colour](EditTarget& t) { return SetDpiColour(t.profile, i, colour, t.device); });
    }
    if (document.currentDpiLevel != currentDpiLevel && document.currentDpiLevel != levelAfterCount)
        add(QStringLiteral("current_dpi_level"), [l = document.currentDpiLevel](EditTarget& t) {
            return SetCurrentLevel(t.profile, l, t.device, t.dpiLevel);
        });
    if (current.pollingRate != to.pollingRate)
        add(QStringLiteral("record.polling_rate"),
            [hz = RateHz(to.pollingRate)](EditTarget& t) { return SetPollingRate(t.profile, hz, t.device); });
    if (current.lod != to.lod)
        add(QStringLiteral("record.lod"), [v = to.lod](EditTarget& t) { return SetLod(t.profile, v, t.device); });
    if (current.ripple != to.ripple)
        add(QStringLiteral("record.ripple"),
            [on = to.ripple != 0](EditTarget& t) { return SetRipple(t.profile, on, t.device); });
    if (current.angleSnapping != to.angleSnapping)
        add(QStringLiteral("record.angle_snapping"),
            [on = to.angleSnapping != 0](EditTarget& t) { return SetAngleSnapping(t.profile, on, t.device); });
    if (current.debounce != to.debounce)
        add(QStringLiteral("record.debounce"), [v = to.debounce](EditTarget& t) {
            return SetDebounce(t.profile, v, t.device, t.options);
        });
    // Lighting page.
    if (current.dpiEffectMode != to.dpiEffectMode || current.dpiEffectSpeed != to.dpiEffectSpeed ||
        current.dpiEffectParameter != to.dpiEffectParameter)
        add(QStringLiteral("record.dpi_effect"), [to](EditTarget& t) {
            LightChange change;
            if (t.profile.dpiEffectMode != to.dpiEffectMode)
                change.mode = to.dpiEffectMode;
            if (t.profile.dpiEffectSpeed != to.dpiEffectSpeed)
                change.speed = to.dpiEffectSpeed;
            if (t.profile.dpiEffectParameter != to.dpiEffectParameter)
                change.parameter = to.dpiEffectParameter;
            return SetDpiLight(t.profile, change, t.device);
        }, true);
    AddLight(changes, QStringLiteral("record.main_light"), current.mainLight, to.mainLight,
             [](ProfileRecord& p, const LightChange& c, const EditTarget& t) { return SetMainLight(p, c, t.device, t.options); },
             &ProfileRecord::mainLight);
    AddLight(changes, QStringLiteral("record.logo_light"), current.logoLight, to.logoLight,
             [](ProfileRecord& p, const LightChange& c, const EditTarget& t) { return SetLogoLight(p, c, t.device); },
             &ProfileRecord::logoLight);
    if (current.sleepTime != to.sleepTime)
        add(QStringLiteral("record.sleep_time"), [v = to.sleepTime](EditTarget& t) {
            return SetSleepTime(t.profile, v, t.device, t.underPid);
        });
    if (current.lightOffMoving != to.lightOffMoving)
        add(QStringLiteral("record.light_off_moving"), [on = to.lightOffMoving != 0](EditTarget& t) {
            return SetLightOffMoving(t.profile, on, t.device, t.underPid);
        });
    // The computer's pointer settings travel with the profile.
    if (current.wheelLines != to.wheelLines || current.doubleClickTime != to.doubleClickTime ||
        current.pointerSpeed != to.pointerSpeed || current.enhancePrecision != to.enhancePrecision ||
        current.pointerTrails != to.pointerTrails)
        add(QStringLiteral("record (pointer settings)"), [to](EditTarget& t) {
            t.profile.wheelLines = to.wheelLines;
            t.profile.doubleClickTime = to.doubleClickTime;
            t.profile.pointerSpeed = to.pointerSpeed;
            t.profile.enhancePrecision = to.enhancePrecision;
            t.profile.pointerTrails = to.pointerTrails;
            return Edit::Changed(apply::kSystemPointer, 0);
        });
    return changes;
}

QString TryChanges(const ProfileRecord& current, int currentDpiLevel, const std::vector<DocumentChange>& changes,
                   const ProfileDocument& document, const EditContext& context)
{
    // The changes run in plan order on a copy, so the caller's profile and level are not touched.
    ProfileRecord p = current;
    int level = currentDpiLevel;
    EditTarget target(p, level, context);
    for (const DocumentChange& change : changes) {
        const Edit edit = change.edit(target);
        // The first refused edit ends the trial, named by its field, with its trimmed message or
        // "refused".
        if (!edit.IsChanged())
            return QStringLiteral("%1: %2").arg(change.field,
                                                edit.message.isEmpty() ? QStringLiteral("refused") : edit.message.trimmed());
    }
    // What the rules made of it must be what the document says.
    ProfileRecord asked = document.record;
    // hidden comes from the rules' result, since the document cannot set it directly.
    for (int i = 0; i < kDpiLevels; ++i)
        asked.dpiLevels[i].hidden = p.dpiLevels[i].hidden;
    for (int s = 0; s < kKeySets; ++s) {
        for (int k = 0; k < kKeysPerSet; ++k) {
            // Keys must match by SameKey and are then copied over, so matrix differences do not
            // count.
            if (!SameKey(p.Key[s][k], asked.Key[s][k]))
                return QStringLiteral("record.keys[%1][%2]: the key would not come out as written").arg(s).arg(k);
            asked.Key[s][k] = p.Key[s][k];
        }
    }
    asked.id = p.id;
    // Any remaining byte difference is narrowed in order: main light, logo light, DPI effect speed
    // and parameter, each level's y, and then a general message.
    if (std::memcmp(&asked, &p, sizeof p) != 0) {
        if (!SameLight(asked.mainLight, p.mainLight))
            return QStringLiteral("record.main_light: this effect does not take every value written");
        if (!SameLight(asked.logoLight, p.logoLight))
            return QStringLiteral("record.logo_light: this effect does not take every value written");
        if (asked.dpiEffectSpeed != p.dpiEffectSpeed || asked.dpiEffectParameter != p.dpiEffectParameter)
            return QStringLiteral("record.dpi_effect: this effect does not take every value written");
        for (int i = 0; i < kDpiLevels; ++i) {
            if (asked.dpiLevels[i].y != p.dpiLevels[i].y)
                return QStringLiteral("record.dpi_levels[%1].y: Y follows X unless xy_separate is 1").arg(i);
        }
        return QStringLiteral("record: the profile would not come out as written");
    }
    // The level is checked only when the document asks for a level different from the caller's.
    if (document.currentDpiLevel != currentDpiLevel && level != document.currentDpiLevel)
        return QStringLiteral("current_dpi_level: the level count puts it at %1").arg(level);
    return {};
}

std::optional<std::vector<DocumentChange>> PlanDocument(const ProfileRecord& current, int currentDpiLevel,
                                                        const ProfileDocument& document, const EditContext& context,
                                                        QString& problem)
{
    std::optional<std::vector<DocumentChange>> changes =
        ChangesToDocument(current, currentDpiLevel, document, context, problem);
    // TryChanges runs only when planning succeeded; either step leaves its message in `problem`.
    if (changes)
        problem = TryChanges(current, currentDpiLevel, *changes, document, context);
    if (!problem.isEmpty())
        return std::nullopt;
    return changes;
}

// Wraps an edit so that, when `readBack` is set, a change whose request carries flags also gets
// kVerify. Refused edits and requests without flags are returned unchanged.
ProfileEdit ReadBackEdit(const DocumentChange& change, bool readBack)
{
    return [edit = change.edit, readBack](EditTarget& t) {
        Edit result = edit(t);
        if (readBack && result.IsChanged() && result.request.flags != 0)
            result.request.flags |= apply::kVerify;
        return result;
    };
}

}  // namespace zorvan
