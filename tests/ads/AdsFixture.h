// The simulated SDK plus the ad component on its persistent "AdsManager" object, as the splash screen makes it.
#pragma once

#include "ads/ADEvent.h"
#include "ads/ADManager.h"
#include "ads/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/native/SimulatedSdkFixture.h"
#include "platform/tasks/Time.h"

namespace tw::test {

class AdsFixture : public SimulatedSdkFixture {
protected:
    void TearDown() override {
        SimulatedSdkFixture::TearDown();
        ADManager::inst.reset();
        ADManager::wait_mSec = 200;
    }

    AdsManager* createAds() {
        GameObject* go = GameObject::Create("AdsManager");
        return go->AddComponent<AdsManager>();
    }

    double nowMs() const { return Time::unscaledTime() * 1000.0; }
    // 10 ms frames up to an absolute engine time.
    void runTo(double ms) {
        while (nowMs() + 1e-6 < ms) step(10);
    }
    // Initialises the ads and waits until the network has loaded every kind.
    AdsManager* readyAds() {
        AdsManager* a = createAds();
        a->Init();
        runTo(nowMs() + sdk->timing().init + sdk->timing().rewardLoad + 10);
        return a;
    }
};

} // namespace tw::test
