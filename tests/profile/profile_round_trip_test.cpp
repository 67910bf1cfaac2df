// Every model of the default cfg.ini: a profile with every setting changed is written whole to
// the emulated mouse, read back and compared field by field.
#include "app/sensor_tables.h"
#include "macro/macro_library.h"
#include "mouse_fixture.h"
#include "profile/records/apply_request.h"
#include "profile/records/function_codes.h"
#include "profile/io/profile_read.h"
#include "profile/session/profile_state.h"
#include "profile/io/settings_writer.h"

#include <gtest/gtest.h>

#include <atomic>

namespace zorvan {
namespace {

// Every area bit among the low 17, except reset, progress and system pointer, which are cleared
// out of the mask.
constexpr uint32_t kEveryArea = 0x1FFFF & ~(apply::kReset | apply::kProgress | apply::kSystemPointer);

// One assignment of each kind the mouse can hold, with what reading it back gives.
struct KeyCase {
    // What goes into the profile before the write.
    KeyAssignment written;
    // The function code the read must give back; for a combo it differs, since kFunCombo reads
    // back as kFunComboRead.
    uint32_t readFunction;
};

// The macro case points at macroId. The snipe case takes the index of the sensor's fourth DPI
// step, and a negative result from DpiIndex is clamped to 0.
std::vector<KeyCase> KeyCases(uint32_t macroId, int32_t sensor)
{
    // An omitted parameter or combo stays zero; the four combo bytes are copied into stCombo.
    const auto key = [](uint32_t function, uint32_t parameter = 0, std::array<uint8_t, 4> combo = {}) {
        KeyAssignment k{};
        k.dwFunID = function;
        k.dwParameter = parameter;
        std::copy(combo.begin(), combo.end(), k.stCombo);
        return k;
    };
    KeyAssignment macro = key(kFunMacro);
    macro.dwMacroID = macroId;
    return {
        {key(0x01000012), 0x01000012},                    // middle button
        {key(kFunFire, 0x0A03), kFunFire},                // fire: 3 shots, interval 10
        {key(kFunCombo, 0, {0x03, 'A', 0, 0}), kFunComboRead},  // Ctrl+Shift+A
        {key(0x04000026), 0x04000026},                    // volume up
        {key(0x080000A8), 0x080000A8},                    // DPI up
        {key(kFunKeyOff), kFunKeyOff},
        {macro, kFunMacro},
        {key(kFunSnipe, uint32_t(std::max(DpiIndex(sensor, DpiAt(sensor, 3)), 0))), kFunSnipe},
    };
}

class RoundTrip : public test::MouseTest {};

TEST_F(RoundTrip, EveryAreaOfEveryModelReadsBackAsWritten)
{
    // Each model of the config is used in turn, and SCOPED_TRACE names the model in any failure.
    for (const int model : Models()) {
        SCOPED_TRACE(model);
        UseModel(model);
        const DeviceDescription& d = Config().devices[size_t(model)];
        const int32_t sensor = d.Sensor;
        // Using the id 0x2000 + model gives each model's macro its own id.
        const StMacro macro = AddMacro(uint32_t(0x2000 + model), QStringLiteral("rt%1").arg(model), kLoopMode1);
        Macros().Update(macro.id, [](StMacro& m) {
            // Even events press 'K' and odd events release it; the delays run 0, 7, 14 and so on
            // up to 126 at event 18.
            for (int i = 0; i < 20; ++i)
                m.events[i] = {uint16_t('K'), uint16_t(i % 2 == 0 ? kActionPress : kActionRelease), uint32_t(i == 19 ? 0 : 7 * i)};  // the mouse keeps no delay after the last event
        });
        const std::vector<KeyCase> cases = KeyCases(macro.id, sensor);
        // The model's DPI level count, capped at kDpiLevels. At least two levels are needed
        // because one is hidden below.
        const int levels = std::min(d.DpiLevelCount, kDpiLevels);
        ASSERT_GE(levels, 2);
        // The selected level is set before the write and must still be 1 after the read is
        // committed.
        Profiles().dpiLevel = 1;
        ASSERT_TRUE(Profiles().EditCurrent([&](ProfileRecord& p) {
            for (int k = 0; k < kKeysPerSet; ++k) {
                KeyAssignment& key = p.Key[0][k];
                const uint32_t matrix = key.matrix;
                // Keys with matrix 0 are skipped both here and in the comparison below.
                if (k == 0 || matrix == 0)  // key 0 keeps its left click
                    continue;
                // Key k takes case k modulo the case count; with eight cases, key 9 gets case 1,
                // the fire key. The matrix is saved first and put back afterwards, since the case
                // templates carry matrix 0.
                key = cases[size_t(k) % cases.size()].written;
                key.matrix = matrix;
            }
            p.currentKeySet = 0;
            // The rate is toggled so it always differs from what the record held before.
            p.pollingRate = p.pollingRate == kRate125 ? kRate500 : kRate125;
            for (int i = 0; i < levels; ++i) {
                // Level i gets sensor step 2 + 5i, which gives steps 2, 7, 12 and so on. Its
                // colour is 0x102030 times (i + 1), which gives 0x102030, 0x204060 and so on.
                p.dpiLevels[i].x = p.dpiLevels[i].y = DpiAt(sensor, 2 + 5 * i);
                p.dpiLevels[i].colour = 0x102030 * (i + 1);
            }
            // One level fewer than the levels that were filled, so the last filled level must read
            // back as hidden.
            p.dpiLevelCount = levels - 1;
            p.lod = 2;
            p.ripple = 1;
            p.angleSnapping = 1;
            p.debounce = 9;
            p.sleepTime = 240;
            p.lightOffMoving = 1;
            p.dpiEffectMode = 2;
            p.dpiEffectSpeed = 6;
            p.dpiEffectParameter = 3;
            p.mainLight = {5, 3, 7, 0x123456, {}};
            p.logoLight = {2, 4, 6, 0x654321, {}};
        }));
        // The written record is copied before the write, so the comparison does not depend on
        // anything the write or read later changes.
        const ProfileRecord written = *Profiles().CurrentCopy();
        const std::optional<WriteSnapshot> snapshot = TakeWriteSnapshot(Profiles());
        ASSERT_TRUE(WriteSettings(Link(), *snapshot, kEveryArea, apply::kAll));

        // As a result, the macro the read finds must arrive through the read extras and be added
        // by CommitProfileRead.
        Macros().Clear();  // the read must bring the macro back by itself
        std::atomic<bool> abort{false};
        // After the commit, read is replaced by the session's current profile, so the comparison
        // checks what the session actually holds.
        ProfileRecord read = written;
        ProfileReadExtras extras;
        ASSERT_TRUE(GetProfile(Link(), abort, read, extras));
        ASSERT_TRUE(CommitProfileRead(Profiles(), 0, read, extras));
        read = *Profiles().CurrentCopy();

        EXPECT_EQ(read.pollingRate, written.pollingRate);
        EXPECT_EQ(read.dpiLevelCount, written.dpiLevelCount);
        EXPECT_EQ(Profiles().dpiLevel.load(), 1);
        for (int i = 0; i < kDpiLevels; ++i) {
            // Levels below the written count must read back as shown (hidden 0) and the rest as
            // hidden (hidden 1). Their values are compared only on models that show DPI.
            const bool shown = i < written.dpiLevelCount;
            EXPECT_EQ(read.dpiLevels[i].hidden, shown ? 0 : 1) << i;
            if (shown && d.ShowDpi) {
                EXPECT_EQ(read.dpiLevels[i].x, written.dpiLevels[i].x) << i;
                EXPECT_EQ(read.dpiLevels[i].y, written.dpiLevels[i].y) << i;
                EXPECT_EQ(read.dpiLevels[i].colour, written.dpiLevels[i].colour) << i;
            }
        }
        // Each setting is checked only when the model's description shows it. Sleep time,
        // light-off-while-moving and the DPI effect mode are checked on every model.
        if (d.ShowLOD) {
            EXPECT_EQ(read.lod, 2);
        }
        if (d.ShowRipple) {
            EXPECT_EQ(read.ripple, 1);
        }
        if (d.ShowFixLine) {
            EXPECT_EQ(read.angleSnapping, 1);
        }
        if (d.ShowDebounce) {
            EXPECT_EQ(read.debounce, 9);
        }
        EXPECT_EQ(read.sleepTime, 240);
        EXPECT_EQ(read.lightOffMoving, 1);
        EXPECT_EQ(read.dpiEffectMode, 2);
        if (d.ShowDpiLED) {
            EXPECT_EQ(read.dpiEffectSpeed, 6);
            EXPECT_EQ(read.dpiEffectParameter, 3);
        }
        if (d.ShowMainEffect) {
            EXPECT_EQ(read.mainLight.mode, 5);
            EXPECT_EQ(read.mainLight.speed, 3);
            EXPECT_EQ(read.mainLight.brightness, 7);
            EXPECT_EQ(read.mainLight.colour, 0x123456);
        }
        if (d.ShowLogoEffect) {
            EXPECT_EQ(read.logoLight.mode, 2);
            EXPECT_EQ(read.logoLight.speed, 4);
            EXPECT_EQ(read.logoLight.brightness, 6);
            EXPECT_EQ(read.logoLight.colour, 0x654321);
        }
        // Key 0 was left as it was when writing, so the comparison starts at key 1.
        for (int k = 1; k < kKeysPerSet; ++k) {
            const KeyAssignment& w = written.Key[0][k];
            const KeyAssignment& r = read.Key[0][k];
            if (w.matrix == 0)
                continue;
            const KeyCase& c = cases[size_t(k) % cases.size()];
            EXPECT_EQ(r.dwFunID, c.readFunction) << "key " << k;
            EXPECT_EQ(r.matrix, w.matrix) << "key " << k;
            EXPECT_EQ(std::vector<uint8_t>(r.stCombo, r.stCombo + 4), std::vector<uint8_t>(w.stCombo, w.stCombo + 4))
                << "key " << k;
            // The parameter is compared only for fire and snipe, the two cases that were given
            // one.
            if (c.readFunction == kFunFire || c.readFunction == kFunSnipe) {
                EXPECT_EQ(r.dwParameter, w.dwParameter) << "key " << k;
            }
            // The macro is looked up by the id that was read back, which need not be the written
            // one. It is compared with the snapshot's first macro, the only one added for this
            // model.
            if (c.readFunction == kFunMacro) {
                const std::optional<StMacro> back = Macros().FindById(r.dwMacroID);
                ASSERT_TRUE(back) << "key " << k;
                EXPECT_EQ(back->loopMode, kLoopMode1);
                EXPECT_TRUE(MacroEqual(*back, *snapshot->macros.data()));
            }
        }
        // The library is emptied so the next model starts with no macros.
        Macros().Clear();
    }
}

}  // namespace
}  // namespace zorvan
