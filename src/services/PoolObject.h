// The base of pooled records: a plain object (not a component) that refers to a scene object in use and
// says when that object is done. T is the root record class (PoolBase), so pools hold one record type.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"

template <class T> class PoolObject {
public:
    virtual ~PoolObject() = default;

    // Id of the template the object was made from: the pool it returns to.
    int ResGID = 0;
    // Game-clock time after which the object is done.
    double deleteTime = 0;
    // The object's lifetime in seconds.
    float maxDelayTime = 8;
    tw::Ref<tw::GameObject> transform;

    virtual void Init(tw::GameObject* trs, int resGID, float delayTime) {
        ResGID = resGID;
        transform = trs;
        maxDelayTime = delayTime;
        deleteTime = tw::Time::time() + maxDelayTime;
    }
    // Done when its lifetime is over, or when its object no longer exists.
    virtual bool Check() { return !transform || tw::Time::time() >= deleteTime; }
    // Called when the object is destroyed instead of pooled.
    virtual void Destroy() {}
};
