// A pooled one-shot sound: done when its lifetime is over or its sound has stopped playing.
#pragma once

#include "platform/core/Template.h"
#include "services/PoolBase.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>

// What the sound record reads from the audio source on its object.
class PooledAudio {
public:
    virtual ~PooledAudio() = default;
    virtual bool isPlaying() const = 0;
};

class PoolSoundDestroy : public PoolBase {
public:
    // The component of the object that plays the sound (a PooledAudio); null when it has none.
    tw::Ref<tw::Component> sound;

    void Init(tw::GameObject* trs, int resGID, float delayTime) override;
    bool Check() override;

    // At (1, 1, 1), unrotated: the caller parents, configures and plays it.
    static std::shared_ptr<PoolSoundDestroy> Create(const tw::TemplatePtr& tpl, float delayTime);
    static std::shared_ptr<PoolSoundDestroy> Create(const tw::TemplatePtr& tpl, const glm::vec3& position,
                                                    const glm::quat& rotation, float delayTime);
};
