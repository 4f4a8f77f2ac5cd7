// Map-shaped analytics events: a map of text to value written as JSON and sent through Analytics.
// No game flow creates it; a screen that wants map events creates one and calls InitAnalyticManager.
#pragma once

#include "analytics/Json.h"

#include <string>

class AnalyticManager {
public:
    static inline AnalyticManager* inst = nullptr;

    ~AnalyticManager();
    void InitAnalyticManager();

    void LogAdjustEvent(const std::string& _event);
    // Sends the map as a track event and empties it, so the caller can reuse it for the next event.
    void WriteAnalytic(const std::string& analyticType, JsonMap& dict);
    void WriteUser(JsonMap& dict);
    void WriteUserOnce(JsonMap& dict);

    // The map as the JSON library writes an object: compact, entries in order, numbers and flags bare.
    static std::string ToJson(const JsonMap& dict);
};
