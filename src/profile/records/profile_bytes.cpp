/*
 * Records the bytes that profile reads returned, with a bitset marking each address that was
 * filled, and then replays them. Take succeeds only when every byte of the range was kept, and
 * TakeInPieces splits a range the way a device read does.
 */
#include "profile/records/profile_bytes.h"

#include "device/report_frame.h"

#include <algorithm>

namespace zorvan {

void ProfileBytes::Keep(uint16_t address, const uint8_t* bytes, int n)
{
    // Bytes past kProfileSize are dropped without any report, so a range may be kept only in part.
    for (int i = 0; i < n && address + i < eeprom::kProfileSize; ++i) {
        bytes_[size_t(address + i)] = bytes[i];
        kept_.set(size_t(address + i));
    }
}

bool ProfileBytes::Take(uint16_t address, uint8_t* out, int n) const
{
    if (n < 0 || address + n > eeprom::kProfileSize)
        return false;
    for (int i = 0; i < n; ++i) {
        if (!kept_.test(size_t(address + i)))
            return false;
    }
    std::copy_n(bytes_.begin() + address, n, out);
    return true;
}

bool ProfileBytes::TakeInPieces(int length, uint16_t address, uint8_t* out, const CUSBDriver::StopTest& stop) const
{
    for (int done = 0; done < length;) {
        const int n = std::min(int(kMaxDataBytes), length - done);
        if (!Take(uint16_t(address + done), out + done, n))
            return false;
        // When the stop test accepts a piece, the walk ends with success and the rest of `out` is
        // left unwritten.
        if (stop && stop(out + done, n))
            return true;
        done += n;
    }
    return true;
}

}  // namespace zorvan
