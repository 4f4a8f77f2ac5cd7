// A pooled one-shot sound: done when its lifetime is over or its audio source has stopped playing.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Template.h"
#include "services/PoolBase.h"

#include "platform/core/Math.h"

#include <memory>

class PoolSoundDestroy : public PoolBase {
public:
    // The audio source on the object; null when it has none (such an object is done at once).
    tw::Ref<tw::AudioSource> sound;

    void Init(tw::GameObject* trs, int resGID, float delayTime) override;
    bool Check() override;

    // At (1, 1, 1), unrotated: the caller parents, configures and plays it.
    static std::shared_ptr<PoolSoundDestroy> Create(const tw::TemplatePtr& tpl, float delayTime);
    static std::shared_ptr<PoolSoundDestroy> Create(const tw::TemplatePtr& tpl, const glm::vec3& position,
                                                    const glm::quat& rotation, float delayTime);
};
