/*
 * Ends a pooled particle effect at its time limit, or earlier once its particle systems have died.
 * Create sets the life-checking choice through the pool manager's callback, Init gathers the
 * systems, and the pool's check loop then polls Check.
 */
#include "services/PoolParticleDestroy.h"

#include "platform/log/Log.h"
#include "services/PoolManager.h"

void PoolParticleDestroy::Init(tw::GameObject* trs, int resGID, float delayTime) {
    PoolBase::Init(trs, resGID, delayTime);
    // A recycled record still holds the systems of its previous use.
    pars.clear();
    if (!checkLife || !trs) return;
    std::vector<PooledParticles*> systems;
    trs->GetComponentsInChildren<PooledParticles>(systems);
    for (PooledParticles* system : systems)
        if (auto* component = dynamic_cast<tw::Component*>(system)) pars.emplace_back(component);
}

bool PoolParticleDestroy::Check() {
    // The time limit holds even with living systems: with 8 seconds, particles dead at 3 finish
    // the effect at the next check, and particles still alive at 8 are cut off.
    if (PoolBase::Check()) return true;
    if (!checkLife) return false;
    for (auto& par : pars)
        if (auto* system = dynamic_cast<PooledParticles*>(par.get()); system && system->IsAlive()) return false;
    // An object without any particle systems also arrives here, so with life checking it is done
    // at the first check.
    return true;
}

std::shared_ptr<PoolParticleDestroy> PoolParticleDestroy::Create(const tw::TemplatePtr& tpl, bool checkLife,
                                                                 float delayTime) {
    // glm::quat takes w first, so (1, 0, 0, 0) means no rotation.
    return Create(tpl, checkLife, glm::vec3(1, 1, 1), glm::quat(1, 0, 0, 0), delayTime);
}

std::shared_ptr<PoolParticleDestroy> PoolParticleDestroy::Create(const tw::TemplatePtr& tpl, bool checkLife,
                                                                 const glm::vec3& position, const glm::quat& rotation,
                                                                 float delayTime) {
    if (!PoolManager::inst) {
        tw::Log::Error("PoolParticleDestroy.Create: there is no PoolManager");
        return nullptr;
    }
    // The callback runs before Init, which reads checkLife to decide whether to gather systems.
    return PoolManager::inst->CreateFromPool<PoolParticleDestroy>(
        tpl, position, rotation, delayTime, [checkLife](PoolParticleDestroy& record) { record.checkLife = checkLife; });
}
