/*
 * Reads numbers the way people write them: a 0x or 0X prefix means hexadecimal and anything else
 * means decimal.
 */
#include "app/number_text.h"

namespace zorvan {

std::optional<int64_t> ParseNumber(const QString& text)
{
    bool ok = false;
    int64_t value = 0;
    if (text.startsWith(QStringLiteral("0x")) || text.startsWith(QStringLiteral("0X")))
        value = text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<int> ParseInt(const QString& text)
{
    const auto n = ParseNumber(text);
    // A value outside int is refused rather than truncated; for example, "0x80000000" is
    // 2147483648, which is above INT32_MAX.
    if (!n || *n < INT32_MIN || *n > INT32_MAX)
        return std::nullopt;
    return int(*n);
}

}  // namespace zorvan
