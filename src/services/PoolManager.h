// Recycles short-lived objects made from templates (one-shot sounds, particle effects): an object that is
// done goes idle in the pool of its template instead of being destroyed, and the next request for that
// template takes the idle object that came back first. A check loop, a routine that runs while objects
// are in use, looks at them once a second.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/tasks/Task.h"
#include "services/PoolBase.h"

#include "platform/core/Math.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class PoolManager {
public:
    // The pool of one template: its idle records in the order they came back.
    class PoolObject {
    public:
        int GID = 0;
        std::deque<std::shared_ptr<PoolBase>> poolObjList;
    };

    static inline PoolManager* inst = nullptr;

    PoolManager() = default;
    ~PoolManager();
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;
    void InitPoolManager();

    bool isOpen() const { return _isOpen; }

    // An object of the template at the world position and rotation, in use for `delayDestroy` seconds.
    // `beforeInit` configures the record before its Init. Nullptr (logged) without a template.
    template <class R>
    std::shared_ptr<R> CreateFromPool(const tw::TemplatePtr& tpl, const glm::vec3& position, const glm::quat& rotation,
                                      float delayDestroy, const std::function<void(R&)>& beforeInit = {}) {
        static_assert(std::is_base_of_v<PoolBase, R>);
        if (!tpl) return nullptr;
        const int gid = TemplateId(tpl);
        std::shared_ptr<PoolBase> idle = _isOpen ? GetTransFormFromPools(gid) : nullptr;
        // An idle record of another class still lends its object.
        std::shared_ptr<R> record = std::dynamic_pointer_cast<R>(idle);
        if (!record) record = std::make_shared<R>();
        tw::GameObject* object = Place(idle ? idle->transform.get() : nullptr, tpl, position, rotation);
        if (beforeInit) beforeInit(*record);
        record->Init(object, gid, delayDestroy);
        CheckJoin(record);
        return record;
    }

    // The object goes idle in the pool of GID, or is destroyed when pooling is off.
    void PutInPools(int GID, const std::shared_ptr<PoolBase>& record);
    // The record joins the objects in use; the check loop runs while there are any.
    void CheckJoin(std::shared_ptr<PoolBase> record);
    // The idle record of the template that came back first, or nullptr.
    std::shared_ptr<PoolBase> GetTransFormFromPools(int GID);
    // A process-wide id of a template, the same for every request of it.
    int TemplateId(const tw::TemplatePtr& tpl);

    bool _isOpen = true;
    std::map<int, PoolObject> dictPools;
    // Records of the objects in use, in the order they started.
    std::vector<std::shared_ptr<PoolBase>> listRuningPools;
    bool runing = false;

private:
    // Moves an idle object into place, or makes a new one; active either way.
    tw::GameObject* Place(tw::GameObject* idle, const tw::TemplatePtr& tpl, const glm::vec3& position,
                          const glm::quat& rotation);
    tw::Task<void> CheckLoop();

    std::map<tw::TemplatePtr, int> templateIds_;
    // The persistent object whose routine the check loop is.
    tw::Ref<tw::GameObject> host_;
};
