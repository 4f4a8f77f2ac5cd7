// A local calendar date and time, to the 100-nanosecond tick, with its offset from UTC.
#pragma once

#include <optional>
#include <string>

namespace tw {

struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // Hundreds of nanoseconds past the second, 0 to 9999999.
    int ticks = 0;
    int utcOffsetMinutes = 0;

    static DateTime Now();
    // Reads "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy/MM/dd HH:mm:ss" or a bare date; the T form
    // may go on with a fraction of a second (digits past the seventh are cut off) and "Z" or an offset
    // "+hh:mm" / "-hh:mm".
    static std::optional<DateTime> Parse(const std::string& text);
    // "yyyy-MM-dd HH:mm:ss"
    std::string ToString() const;
    // The ISO 8601 round-trip form, "2026-12-26T02:11:13.1234567+00:00": seven fraction digits with the
    // trailing zeros dropped (no fraction at all on a whole second), then the offset.
    std::string ToIso8601() const;
    bool operator==(const DateTime&) const = default;
};

} // namespace tw
