/*
 * Looks up account values by key from two sources: those supplied for this run, held in memory,
 * and the stored preferences. Apply fills the run's values and Get consults them first, so a
 * preference counts only where the run has no value. Apply and Get both test values with
 * ShapeProblem, which lets AppSecret parse its value without checking it again.
 */
#include "diagnostics/SampleSettings.h"

#include "platform/io/Prefs.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

std::map<std::string, std::string>& runValues() {
    static std::map<std::string, std::string> values;
    return values;
}

std::set<std::string>& reportedKeys() {
    static std::set<std::string> keys;
    return keys;
}

// At most 18 digits keeps the number below the int64_t limit of about 9.2e18, so std::stoll cannot
// overflow. Signs, spaces and an empty string are refused.
bool allDigits(const std::string& s) {
    return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty parts are kept, so "1,,3" gives three parts and an empty string gives one. A stray comma
// therefore fails the shape check instead of vanishing.
std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> parts;
    size_t begin = 0;
    while (true) {
        size_t comma = s.find(',', begin);
        // For the last part comma is npos; the length is then still larger than what remains, and
        // substr stops at the end of the string.
        parts.push_back(s.substr(begin, comma - begin));
        if (comma == std::string::npos) return parts;
        begin = comma + 1;
    }
}

} // namespace

const std::vector<std::string>& SampleSettings::Keys() {
    static const std::vector<std::string> keys{kInterstitialToken, kRewardVideoToken, kEventToken,
                                               kRevenueToken,      kAppToken,         kSecretId,
                                               kAppSecret,         kThinkingAppId,    kThinkingUrl};
    return keys;
}

std::string SampleSettings::ShapeProblem(const std::string& key, const std::string& value) {
    if (value.empty()) return "";
    if (key == kInterstitialToken || key == kRewardVideoToken || key == kEventToken || key == kRevenueToken)
        return value.size() == 6 ? "" : "an event token has 6 characters";
    if (key == kAppToken) {
        bool ok = value.size() == 12 && std::all_of(value.begin(), value.end(), [](char c) {
                      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                  });
        return ok ? "" : "the app token is 12 lower-case letters and digits";
    }
    if (key == kSecretId) return allDigits(value) ? "" : "the secret id is a whole number";
    if (key == kAppSecret) {
        auto parts = splitCommas(value);
        bool ok = parts.size() == 4 && std::all_of(parts.begin(), parts.end(), allDigits);
        return ok ? "" : "the app secret is four whole numbers separated by commas";
    }
    // Keys without a rule above, such as kThinkingUrl, accept any text.
    return "";
}

void SampleSettings::Apply(const std::vector<std::string>& items) {
    const auto& keys = Keys();
    for (const std::string& item : items) {
        // Only the first "=" separates, so a value may contain more of them: "thinking.url=a=b"
        // yields "a=b".
        size_t eq = item.find('=');
        std::string key = item.substr(0, eq);
        if (eq == std::string::npos) {
            tw::Log::Warning("Sample setting without a value (KEY=VALUE): " + key);
            continue;
        }
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            tw::Log::Warning("Unknown sample setting: " + key);
            continue;
        }
        std::string value = item.substr(eq + 1);
        if (std::string problem = ShapeProblem(key, value); !problem.empty()) {
            tw::Log::Warning("Sample setting " + key + " left out: " + problem);
            continue;
        }
        // A later item for the same key replaces the earlier one. "KEY=" stores an empty value,
        // which hides the preference for this run.
        runValues()[key] = value;
    }
}

std::string SampleSettings::Get(const std::string& key) {
    if (auto it = runValues().find(key); it != runValues().end()) return it->second;
    std::string value = tw::Prefs::GetString("sample." + key);
    if (std::string problem = ShapeProblem(key, value); !problem.empty()) {
        // insert reports whether the key was new, which limits the warning to one per key until
        // Reset.
        if (reportedKeys().insert(key).second) tw::Log::Warning("Preference sample." + key + " ignored: " + problem);
        return "";
    }
    return value;
}

std::optional<std::array<int64_t, 4>> SampleSettings::AppSecret() {
    std::string value = Get(kAppSecret);
    if (value.empty()) return std::nullopt;
    auto parts = splitCommas(value);
    std::array<int64_t, 4> out{};
    // The shape check guarantees four parts made of digits, so neither the index nor the
    // conversion can fail here.
    for (size_t i = 0; i < 4; ++i) out[i] = std::stoll(parts[i]);
    return out;
}

void SampleSettings::Reset() {
    runValues().clear();
    reportedKeys().clear();
}
