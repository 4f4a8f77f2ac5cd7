// A local calendar date and time, to the second.
#pragma once

#include <optional>
#include <string>

namespace tw {

struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    static DateTime Now();
    // Reads "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy/MM/dd HH:mm:ss" or a bare date.
    static std::optional<DateTime> Parse(const std::string& text);
    // "yyyy-MM-dd HH:mm:ss"
    std::string ToString() const;
    bool operator==(const DateTime&) const = default;
};

} // namespace tw
