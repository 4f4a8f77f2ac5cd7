// The concrete pooled record; the sound and particle records derive from it.
#pragma once

#include "services/PoolObject.h"

class PoolBase : public PoolObject<PoolBase> {};
