/*
 * Gathers the Java class names and the callback object's name from the ads and analytics classes
 * defining them.
 */
#include "app/SdkNames.h"

#include "ads/AdsManager.h"
#include "analytics/Analytics.h"
#include "analytics/BWAnalytics.h"
#include "analytics/CommonUtils.h"

tw::SimulatedSdk::GameNames GameSdkNames() {
    return {AdsManager::kJavaClass, Analytics::kJavaClass, BWAnalytics::kJavaClass, CommonUtils::kJavaClass,
            AdsManager::kObjectName};
}
