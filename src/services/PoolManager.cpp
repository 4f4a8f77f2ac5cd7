/*
 * Keeps finished objects inactive in a queue per template and hands them out again. CreateFromPool
 * places an object and joins its record to the running list; the check loop later moves finished
 * records from that list into the idle queue of their template id. The loop ends when the list is
 * empty, and the next CheckJoin starts it again.
 */
#include "services/PoolManager.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/tasks/Waits.h"

namespace {
// Hosts the check loop, so the loop stops with the manager's object.
class PoolCheckHost final : public tw::Component {};
} // namespace

PoolManager::~PoolManager() {
    // The check loop works on this manager's members, so its host must go at once, before they do.
    if (tw::GameObject* host = host_.get()) tw::DestroyImmediate(host);
    if (inst == this) inst = nullptr;
}

void PoolManager::InitPoolManager() { inst = this; }

int PoolManager::TemplateId(const tw::TemplatePtr& tpl) {
    // emplace leaves an existing entry alone, so a known template keeps its id. New ones are
    // numbered by the size before insertion: the first gets 1, the second 2.
    auto [it, added] = templateIds_.emplace(tpl, static_cast<int>(templateIds_.size()) + 1);
    return it->second;
}

tw::GameObject* PoolManager::Place(tw::GameObject* idle, const tw::TemplatePtr& tpl, const glm::vec3& position,
                                   const glm::quat& rotation) {
    tw::GameObject* object = idle ? idle : tw::Template::Instantiate(tpl);
    // An idle object is still inactive here, so it is moved first and becomes active at its new
    // place.
    object->transform().setPosition(position);
    object->transform().setRotation(rotation);
    if (!object->activeSelf()) object->SetActive(true);
    return object;
}

std::shared_ptr<PoolBase> PoolManager::GetTransFormFromPools(int GID) {
    auto pool = dictPools.find(GID);
    if (pool == dictPools.end()) return nullptr;
    auto& idle = pool->second.poolObjList;
    while (!idle.empty()) {
        std::shared_ptr<PoolBase> record = std::move(idle.front());
        idle.pop_front();
        // An idle object that something else destroyed is forgotten.
        if (record->transform) return record;
    }
    return nullptr;
}

void PoolManager::PutInPools(int GID, const std::shared_ptr<PoolBase>& record) {
    tw::GameObject* object = record->transform.get();
    // A record whose object no longer exists has nothing to lend and is dropped.
    if (!object) return;
    if (!_isOpen) {
        record->Destroy();
        tw::Destroy(object);
        return;
    }
    PoolObject& pool = dictPools[GID];
    pool.GID = GID;
    pool.poolObjList.push_back(record);
    object->SetActive(false);
}

void PoolManager::CheckJoin(std::shared_ptr<PoolBase> record) {
    // The record must be listed before the loop starts, since the loop runs only while the list
    // has entries.
    listRuningPools.push_back(std::move(record));
    tw::GameObject* host = host_.get();
    PoolCheckHost* checker = host ? host->GetComponent<PoolCheckHost>() : nullptr;
    // A loop whose host was destroyed (a scene cleared under it) no longer runs, whatever runing says.
    if (runing && checker && checker->routineCount() > 0) return;
    if (!checker) {
        if (host) tw::DestroyImmediate(host);
        host = tw::GameObject::Create("PoolManager");
        // Records from several scenes can share the loop, so its host must survive a scene change.
        host->DontDestroyOnLoad();
        checker = host->AddComponent<PoolCheckHost>();
        host_ = host;
    }
    checker->StartRoutine(CheckLoop());
}

tw::Task<void> PoolManager::CheckLoop() {
    runing = true;
    // The first check comes about 1.5 seconds after the start, then one each second. An object
    // with a 2 second lifetime that started the loop is thus collected at about 2.5 seconds.
    co_await tw::WaitMilliseconds(500);
    while (!listRuningPools.empty()) {
        co_await tw::WaitMilliseconds(1000);
        for (size_t i = 0; i < listRuningPools.size();) {
            // The copy keeps the record alive once erase has removed the list's own pointer.
            std::shared_ptr<PoolBase> record = listRuningPools[i];
            if (!record->Check()) {
                ++i;
                continue;
            }
            // Erasing moves the next record into slot i, so the index advances only for records
            // that stay.
            listRuningPools.erase(listRuningPools.begin() + static_cast<std::ptrdiff_t>(i));
            PutInPools(record->ResGID, record);
        }
    }
    runing = false;
}
