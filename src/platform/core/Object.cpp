#include "platform/core/Object.h"

namespace tw {

static int nextInstanceId = 1;

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<ObjectLife>()) {}

Object::~Object() { life_->alive = false; }

} // namespace tw
