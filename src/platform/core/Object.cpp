/*
 * Numbers objects from 1 upwards, counts the existing ones and switches off the life token on
 * destruction.
 */
#include "platform/core/Object.h"

namespace tw {

static int nextInstanceId = 1;
static int liveObjects = 0;

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<ObjectLife>()) { ++liveObjects; }

Object::~Object() {
    life_->alive = false;
    --liveObjects;
}

int Object::LiveCount() { return liveObjects; }

} // namespace tw
