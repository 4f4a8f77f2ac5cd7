/*
 * Treats a pooled object as finished once its audio source stops, or earlier if the base class
 * says so. Init looks the source up for the object it is given, and both ways of creating one end
 * in the pool manager.
 */
#include "services/PoolSoundDestroy.h"

#include "platform/log/Log.h"
#include "services/PoolManager.h"

void PoolSoundDestroy::Init(tw::GameObject* trs, int resGID, float delayTime) {
    PoolBase::Init(trs, resGID, delayTime);
    sound = trs ? trs->GetComponent<tw::AudioSource>() : nullptr;
}

bool PoolSoundDestroy::Check() {
    if (PoolBase::Check()) return true;
    tw::AudioSource* audio = sound.get();
    // A source that has not started also counts as finished, so Play has to come before the next
    // Check.
    return !audio || !audio->isPlaying();
}

std::shared_ptr<PoolSoundDestroy> PoolSoundDestroy::Create(const tw::TemplatePtr& tpl, float delayTime) {
    return Create(tpl, glm::vec3(1, 1, 1), glm::quat(1, 0, 0, 0), delayTime);
}

std::shared_ptr<PoolSoundDestroy> PoolSoundDestroy::Create(const tw::TemplatePtr& tpl, const glm::vec3& position,
                                                           const glm::quat& rotation, float delayTime) {
    if (!PoolManager::inst) {
        tw::Log::Error("PoolSoundDestroy.Create: there is no PoolManager");
        return nullptr;
    }
    return PoolManager::inst->CreateFromPool<PoolSoundDestroy>(tpl, position, rotation, delayTime);
}
