// A pooled particle effect: done when its lifetime is over or, with life checking, as soon as none of
// its particle systems is alive any more.
#pragma once

#include "platform/core/Template.h"
#include "services/PoolBase.h"

#include "platform/core/Math.h"

#include <memory>
#include <vector>

// What the particle record reads from each particle system of its object. The engine has no particle
// system; an effect component that wants life checking implements this, and the record needs nothing else.
class PooledParticles {
public:
    virtual ~PooledParticles() = default;
    virtual bool IsAlive() const = 0;
};

class PoolParticleDestroy : public PoolBase {
public:
    // The particle systems (PooledParticles) of the object and its children; a destroyed one is not alive.
    std::vector<tw::Ref<tw::Component>> pars;
    bool checkLife = false;

    void Init(tw::GameObject* trs, int resGID, float delayTime) override;
    bool Check() override;

    static std::shared_ptr<PoolParticleDestroy> Create(const tw::TemplatePtr& tpl, bool checkLife, float delayTime);
    static std::shared_ptr<PoolParticleDestroy> Create(const tw::TemplatePtr& tpl, bool checkLife,
                                                       const glm::vec3& position, const glm::quat& rotation,
                                                       float delayTime);
};
