#pragma once
// Numbers as people write them in arguments and documents: decimal, or hexadecimal with 0x.
#include <QString>

#include <cstdint>
#include <optional>

namespace zorvan {

// Decimal, or hexadecimal with 0x.
std::optional<int64_t> ParseNumber(const QString& text);
// A number that fits an int (decimal, or hex with 0x).
std::optional<int> ParseInt(const QString& text);

}  // namespace zorvan
