/*
 * Reads entry members with the checks that several kinds share, failing at the entry on a bad
 * value. IntegerMember adds only a type test and leaves lookup, fallback and range to
 * NumberMember. PlainOutFolder settles whether an entry builds a resource or plain files, and
 * returns the folder name without trailing slashes.
 */
#include "content/KindMembers.h"

#include "content/Manifest.h"
#include "content/Report.h"

#include <cmath>

namespace tw::content {

double NumberMember(const ResourceSpec& spec, const ContentSource& source, const char* key, double fallback, double min,
                    double max) {
    auto it = spec.json->find(key);
    // The fallback is returned as given, without a range check.
    if (it == spec.json->end()) return fallback;
    if (!it->is_number() || it->get<double>() < min || it->get<double>() > max)
        source.Fail(spec, fmt::format("\"{}\" must be a number from {} to {}", key, min, max));
    return it->get<double>();
}

int IntegerMember(const ResourceSpec& spec, const ContentSource& source, const char* key, int fallback, int min,
                  int max) {
    auto it = spec.json->find(key);
    // A value written as 3.0 is refused, since the parser stores it as floating point.
    if (it != spec.json->end() && !it->is_number_integer())
        source.Fail(spec, fmt::format("\"{}\" must be a whole number from {} to {}", key, min, max));
    // The range is checked as a double before the cast, so 5000000000 fails instead of overflowing
    // int.
    return static_cast<int>(NumberMember(spec, source, key, fallback, min, max));
}

std::optional<std::string> PlainOutFolder(const ResourceSpec& spec, const ContentSource& source) {
    std::optional<std::string> out = source.OptionalString(spec, "out");
    // True when both are given or neither is.
    if (out.has_value() == !spec.name.empty())
        source.Fail(spec, "needs either a \"name\" (a resource in game.json) or an \"out\" folder (plain files), "
                          "not both");
    if (!out) return std::nullopt;
    std::string folder = *out;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (std::string why = UnsafeNameReason(folder); !why.empty())
        source.Fail(spec,
                    fmt::format("\"out\" \"{}\" is not a folder inside the packaged data: {}", Printable(*out), why));
    std::string top = folder.substr(0, folder.find('/'));
    // V12 and V12/a are caught, while Videos and a bare V pass, because only digits may follow the
    // V.
    bool versionFolder = top.size() > 1 && top[0] == 'V' && top.find_first_not_of("0123456789", 1) == std::string::npos;
    if (versionFolder || top == "game.json")
        source.Fail(spec, fmt::format("\"out\" \"{}\" would mix plain files into the resource folders", *out));
    return folder;
}

} // namespace tw::content
