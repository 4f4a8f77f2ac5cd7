#include "platform/core/DateTime.h"

#include <fmt/format.h>

#include <cstdio>
#include <ctime>

namespace tw {

DateTime DateTime::Now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

static bool validDate(int y, int mo, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[mo - 1] + (mo == 2 && leap ? 1 : 0);
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
    DateTime dt;
    char sep1 = 0, sep2 = 0, mid = 0;
    int consumed = 0;
    int n = std::sscanf(text.c_str(), " %4d%c%2d%c%2d%n", &dt.year, &sep1, &dt.month, &sep2, &dt.day, &consumed);
    if (n < 5 || sep1 != sep2 || (sep1 != '-' && sep1 != '/')) return std::nullopt;
    std::string rest = text.substr(static_cast<size_t>(consumed));
    if (!rest.empty() && rest.find_first_not_of(' ') != std::string::npos) {
        int c2 = 0;
        char colon1 = 0, colon2 = 0;
        n = std::sscanf(rest.c_str(), "%c%2d%c%2d%c%2d %n", &mid, &dt.hour, &colon1, &dt.minute, &colon2, &dt.second,
                        &c2);
        if (n < 6 || (mid != ' ' && mid != 'T') || colon1 != ':' || colon2 != ':') return std::nullopt;
        if (static_cast<size_t>(c2) != rest.size()) return std::nullopt;
    }
    if (!validDate(dt.year, dt.month, dt.day) || dt.hour > 23 || dt.minute > 59 || dt.second > 59 || dt.hour < 0 ||
        dt.minute < 0 || dt.second < 0)
        return std::nullopt;
    return dt;
}

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

} // namespace tw
