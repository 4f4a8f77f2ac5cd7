/*
 * Reads the local clock, parses date texts and writes them back. The fields hold wall-clock time
 * as given; fractions are kept in ticks of 100 ns, and the UTC offset is stored beside the time
 * without shifting it. Parse reads the date, then an optional time, passes the rest to
 * parseFractionAndOffset and checks the ranges last.
 */
#include "platform/core/DateTime.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tw {

DateTime DateTime::Now() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    std::tm tm{};
    localtime_r(&now.tv_sec, &tm);
    // tm counts years from 1900 and months from 0. The offset comes in seconds: 19800 becomes 330
    // minutes.
    return DateTime{tm.tm_year + 1900,
                    tm.tm_mon + 1,
                    tm.tm_mday,
                    tm.tm_hour,
                    tm.tm_min,
                    tm.tm_sec,
                    static_cast<int>(now.tv_nsec / 100),
                    static_cast<int>(tm.tm_gmtoff / 60)};
}

namespace {

// ".1234567", "Z", "+08:00", "-0530" after the seconds; false for anything else.
bool parseFractionAndOffset(const std::string& tail, DateTime& dt) {
    size_t at = 0;
    if (at < tail.size() && tail[at] == '.') {
        ++at;
        int digits = 0;
        while (at < tail.size() && tail[at] >= '0' && tail[at] <= '9') {
            // Digits past the seventh are read but dropped, as they are finer than a tick. Shorter
            // fractions are padded below: from 0, ".25" gives 25 and then 2500000.
            if (digits < 7) dt.ticks = dt.ticks * 10 + (tail[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0) return false;
        for (int d = digits; d < 7; ++d) dt.ticks *= 10;
    }
    if (at == tail.size()) return true;
    if (tail[at] == 'Z') return at + 1 == tail.size();
    if (tail[at] != '+' && tail[at] != '-') return false;
    const int sign = tail[at] == '-' ? -1 : 1;
    std::string rest = tail.substr(at + 1);
    // Both spellings are reduced to four digits: "+08:00" becomes "0800" and gives 480, "-0530"
    // gives -330.
    if (rest.size() == 5 && rest[2] == ':') rest.erase(2, 1);
    if (rest.size() != 4 || rest.find_first_not_of("0123456789") != std::string::npos) return false;
    const int hours = std::atoi(rest.substr(0, 2).c_str()), minutes = std::atoi(rest.substr(2).c_str());
    if (hours > 14 || minutes > 59) return false;
    dt.utcOffsetMinutes = sign * (hours * 60 + minutes);
    return true;
}

} // namespace

static bool validDate(int y, int mo, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1) return false;
    // 2000 and 2024 are leap years, 1900 is not.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[mo - 1] + (mo == 2 && leap ? 1 : 0);
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
    DateTime dt;
    char sep1 = 0, sep2 = 0, mid = 0;
    int consumed = 0;
    int n = std::sscanf(text.c_str(), " %4d%c%2d%c%2d%n", &dt.year, &sep1, &dt.month, &sep2, &dt.day, &consumed);
    // %n does not count as a field, so 5 means the whole date was read. The separators must match:
    // "2024-01/02" is refused.
    if (n < 5 || sep1 != sep2 || (sep1 != '-' && sep1 != '/')) return std::nullopt;
    std::string rest = text.substr(static_cast<size_t>(consumed));
    // A date followed by nothing but spaces is accepted, and the time fields keep their defaults.
    if (!rest.empty() && rest.find_first_not_of(' ') != std::string::npos) {
        int c2 = 0;
        char colon1 = 0, colon2 = 0;
        n = std::sscanf(rest.c_str(), "%c%2d%c%2d%c%2d%n", &mid, &dt.hour, &colon1, &dt.minute, &colon2, &dt.second,
                        &c2);
        if (n < 6 || (mid != ' ' && mid != 'T') || colon1 != ':' || colon2 != ':') return std::nullopt;
        std::string tail = rest.substr(static_cast<size_t>(c2));
        // For a tail of spaces alone, find_last_not_of returns npos, and adding 1 wraps to 0,
        // which erases it all.
        tail.erase(tail.find_last_not_of(' ') + 1);
        // A fraction or offset is allowed only after the "T" form: "2024-01-02T03:04:05Z" parses,
        // the same text with a space does not.
        if (!tail.empty() && (mid != 'T' || !parseFractionAndOffset(tail, dt))) return std::nullopt;
    }
    // Negative values are checked too, because %2d accepts a sign.
    if (!validDate(dt.year, dt.month, dt.day) || dt.hour > 23 || dt.minute > 59 || dt.second > 59 || dt.hour < 0 ||
        dt.minute < 0 || dt.second < 0)
        return std::nullopt;
    return dt;
}

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::string DateTime::ToIso8601() const {
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
    if (ticks > 0) {
        // The width of 7 keeps leading zeros, and trailing ones are cut: 50000 ticks become
        // "0050000" and then ".005".
        std::string fraction = fmt::format("{:07}", ticks % 10000000);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    // The sign is written separately, so -330 gives "-05:30" rather than a minus in both parts.
    const int offset = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    return text + fmt::format("{}{:02}:{:02}", utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
}

} // namespace tw
