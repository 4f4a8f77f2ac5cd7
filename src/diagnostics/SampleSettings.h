// The values of the maker's accounts that the SDK samples send: attribution event tokens, the attribution
// app token and app secret, the analytics app id and server. They belong to the accounts, not to this game:
// each is empty unless supplied for the run ("--sample KEY=VALUE") or kept in the preferences under
// "sample.KEY". Values are checked for their shape and never written to the log.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SampleSettings {
public:
    static constexpr const char* kInterstitialToken = "adjust.interstitialToken"; // 6 characters
    static constexpr const char* kRewardVideoToken = "adjust.rewardToken";        // 6 characters
    static constexpr const char* kEventToken = "adjust.eventToken";               // 6 characters
    static constexpr const char* kRevenueToken = "adjust.revenueToken";           // 6 characters
    static constexpr const char* kAppToken = "adjust.appToken";                   // 12 lower-case letters and digits
    static constexpr const char* kSecretId = "adjust.secretId";                   // a whole number
    static constexpr const char* kAppSecret = "adjust.appSecret";                 // four whole numbers, "1,2,3,4"
    static constexpr const char* kThinkingAppId = "thinking.appId";
    static constexpr const char* kThinkingUrl = "thinking.url";

    static const std::vector<std::string>& Keys();

    // "KEY=VALUE" items for this run. An unknown key, an item without "=" or a value of the wrong shape is
    // logged (by key only) and left out.
    static void Apply(const std::vector<std::string>& items);
    // This run's value, else the preference, else "". A preference of the wrong shape reads as "" and is
    // logged once (by key only).
    static std::string Get(const std::string& key);
    // The four parts of the app secret; nothing unless the setting is there.
    static std::optional<std::array<int64_t, 4>> AppSecret();
    // Forgets this run's values (tests).
    static void Reset();

    // Why a value does not fit its key, or "" when it does (an empty value always fits).
    static std::string ShapeProblem(const std::string& key, const std::string& value);
};
