// The glTF extras of a model node, kept on its instance for the game to read (a maze's theme and sky).
#pragma once

#include "platform/core/Component.h"
#include "platform/json/Json.h"

namespace tw {

class ModelExtras : public Component {
public:
    Json extras = Json::object();
};

} // namespace tw
