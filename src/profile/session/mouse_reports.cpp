/*
 * Turns what the mouse reports by itself into changes of the current profile. OnDeviceBehavior
 * drops any event while there is no current profile, model or command link. It takes DPI levels
 * and polling rates at once and passes profile events to the reset-window check. Lighting kinds
 * are looked up in kReportedAreas, and a shown area is read back after a pause as a short
 * exchange. The bytes are decoded onto a copy of the current profile unless a page edited that
 * zone in between. Every change goes through EditCurrentFromMouse, so a running profile read can
 * apply it again at its commit.
 */
#include "profile/session/mouse_reports.h"

#include "app/configuration.h"
#include "app/log.h"
#include "device/eeprom_map.h"
#include "device/event_dispatch.h"
#include "profile/records/eeprom_codec.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <optional>
#include <span>
#include <thread>

namespace zorvan {

using ProfileEdit = std::function<void(ProfileRecord&)>;
using AreaBytes = std::array<uint8_t, 10>;  // room for the longest area

// A lighting area the mouse reports changed.
struct ReportedArea {
    MouseEventKind kind;
    uint16_t address;
    int length;
    // ZoneIndex takes this bit's position as the slot in pageEdits_.
    uint32_t zone;                         // its bit in a lighting request
    int32_t DeviceDescription::*shown;     // the model shows the zone
    void (MouseReports::*changed)();       // the signal that tells the pages
    // The bytes read back, decoded once onto the zone as `current` holds it (a zone switched
    // off keeps its colour, speed and brightness), as an edit the read's commit may apply again.
    ProfileEdit (*decode)(const AreaBytes& bytes, const ProfileRecord& current);
};

namespace {

// Starting from the current main light keeps every field the 8 bytes do not set; the block is
// captured by value, so applying the edit again sets the same result.
ProfileEdit MainLightEdit(const AreaBytes& bytes, const ProfileRecord& current)
{
    LightingBlock main = current.mainLight;
    EEPROM_To_MainRGB(std::span<const uint8_t, 8>(bytes.data(), 8), main);
    return [main](ProfileRecord& p) { p.mainLight = main; };
}

ProfileEdit LogoLightEdit(const AreaBytes& bytes, const ProfileRecord& current)
{
    LightingBlock logo = current.logoLight;
    EEPROM_To_LogoRGB(std::span<const uint8_t, 10>(bytes.data(), 10), logo);
    return [logo](ProfileRecord& p) { p.logoLight = logo; };
}

// Sets only the three effect fields, so the current profile is not needed.
ProfileEdit DpiEffectEdit(const AreaBytes& bytes, const ProfileRecord&)
{
    const DpiEffect effect = DecodeDpiEffect(std::span<const uint8_t, 6>(bytes.data(), 6));
    return [effect](ProfileRecord& p) {
        p.dpiEffectMode = effect.mode;
        p.dpiEffectSpeed = effect.speed;
        p.dpiEffectParameter = effect.parameter;
    };
}

// The lengths 8, 10 and 6 match the spans the decoders take; AreaBytes holds the longest, 10.
constexpr ReportedArea kReportedAreas[] = {
    {kEventMainLight, eeprom::kMainLight, 8, apply::kLightMain, &DeviceDescription::ShowMainEffect,
     &MouseReports::lightingChanged, &MainLightEdit},
    {kEventLogoLight, eeprom::kLogoLight, 10, apply::kLightLogo, &DeviceDescription::ShowLogoEffect,
     &MouseReports::lightingChanged, &LogoLightEdit},
    {kEventDpiLight, eeprom::kDpiEffect, 6, apply::kLightDpi, &DeviceDescription::ShowDpiLED,
     &MouseReports::dpiLightingChanged, &DpiEffectEdit},
};

// Gives nullptr for a kind with no row, which OnDeviceBehavior then ignores.
const ReportedArea* AreaOf(int kind)
{
    const auto* area = std::find_if(std::begin(kReportedAreas), std::end(kReportedAreas),
                                    [kind](const ReportedArea& a) { return a.kind == kind; });
    return area == std::end(kReportedAreas) ? nullptr : area;
}

// For a one-bit zone, the bit's position: 0b100 gives 2.
size_t ZoneIndex(uint32_t zone)
{
    return size_t(std::countr_zero(zone));
}

}  // namespace

MouseReports::MouseReports(ProfileState& state, CUSBDriver& link, ShortExchanges& exchanges,
                           const SessionTiming& timing, const std::function<int64_t()>& tickCount, QObject* parent)
    : QObject(parent), state_(state), link_(link), exchanges_(exchanges), timing_(timing), tickCount_(tickCount)
{
}

void MouseReports::OnDeviceBehavior(int value, int kind)
{
    Log("OnDeviceBehavior  Buffer= %x %x %x, nPopByte1=%d, lParam=%d", unsigned(value & 0xFF), 0u, 0u, Options().Pop,
        kind);
    const DeviceDescription* device = CurrentDevice();
    const bool haveProfile = state_.CurrentCopy().has_value();
    // The event is dropped, not kept for later, when any of the three is missing.
    if (!haveProfile || device == nullptr || link_.Cmd() == nullptr) {
        Log("return.  pFile=0x%x, pSensorCfg=0x%x", unsigned(haveProfile), unsigned(device != nullptr));
        return;
    }
    switch (kind) {
    case kEventDpiLevel: {
        // A level the model does not have is ignored: the current level stays what it was.
        const int levels = std::min(device->DpiLevelCount, kDpiLevels);
        // Example: a model with DpiLevelCount 3 takes 0, 1 and 2 and ignores 3, as long as
        // kDpiLevels is at least 3.
        if (value >= 0 && value < levels) {
            state_.SetDpiLevelFromMouse(value);
            emit dpiLevelChanged(value);
        } else {
            Log("DPI level event %d is not one of the %d levels: ignored", value, levels);
        }
        break;
    }
    case kEventPollingRate:
        // The signal carries the raw code even when PollingRateOfByte finds no rate for it.
        emit pollingRateChanged(value);
        // A code without a rate of its own leaves the profile's rate.
        if (const auto rate = PollingRateOfByte(uint8_t(value)))
            state_.EditCurrentFromMouse([rate = *rate](ProfileRecord& p) { p.pollingRate = rate; });
        break;
    case kEventProfile:
        OnProfileEvent();
        break;
    default:
        // Other kinds are read back only when the row's show field of the model is nonzero; kinds
        // without a row are ignored.
        if (const ReportedArea* area = AreaOf(kind); area != nullptr && device->*(area->shown) != 0)
            ReadBack(*area);
        break;
    }
}

void MouseReports::OnProfileEvent()
{
    const int64_t now = tickCount_();
    const int64_t since = now - resetTime_;
    Log("nTick= %lld, m_nResetTickCount= %lld, nSub=%lld", static_cast<long long>(now),
        static_cast<long long>(resetTime_), static_cast<long long>(since));
    // Example: with a reset window of 1000 ms and a reset noted at tick 5000, an event at 5800 is
    // skipped and one at 6000 is emitted.
    if (!resetNoted_ || since >= timing_.resetWindowMs)
        emit profileSwitched();
    else
        Log("this is reset notify, do not process");
}

void MouseReports::NoteReset()
{
    // resetNoted_ never clears again, so each later profile event is measured against the latest
    // reset.
    resetTime_ = tickCount_();
    resetNoted_ = true;
}

void MouseReports::NotePageEdit(const ApplyRequest& request)
{
    // Only lighting requests count; each set bit 0..2 of data adds one to that zone's counter.
    if ((request.flags & apply::kLighting) == 0)
        return;
    for (size_t zone = 0; zone < pageEdits_.size(); ++zone) {
        if (request.data & (1u << zone))
            ++pageEdits_[zone];
    }
}

void MouseReports::ReadBack(const ReportedArea& area)
{
    // The edit count is taken now, so the later comparison sees only the page edits made after
    // this event.
    const int pauseMs = timing_.lightEventPauseMs;
    const size_t zone = ZoneIndex(area.zone);
    const unsigned editsBefore = pageEdits_[zone];
    exchanges_.Make<std::optional<AreaBytes>>(
        [this, &area, pauseMs]() -> std::optional<AreaBytes> {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            AreaBytes bytes{};
            // A failed read gives nullopt, and the second function then does nothing.
            if (!link_.ReadEEPROM(area.address, bytes.data(), area.length))
                return std::nullopt;
            return bytes;
        },
        [this, &area, zone, editsBefore](const std::optional<AreaBytes>& read) {
            if (!read)
                return;
            // A page edit of this zone since the event means its own request writes newer bytes,
            // so the read is dropped.
            if (pageEdits_[zone] != editsBefore) {
                Log("Lighting event %d not taken: changed on the page since", int(area.kind));
                return;
            }
            // The copy is taken after the read, so the decode starts from the zone as it is now.
            const std::optional<ProfileRecord> current = state_.CurrentCopy();
            if (!current)
                return;
            state_.EditCurrentFromMouse(area.decode(*read, *current));
            // Calls the row's signal through its member pointer: lightingChanged for main and
            // logo, dpiLightingChanged for DPI.
            emit(this->*area.changed)();
        });
}

}  // namespace zorvan
