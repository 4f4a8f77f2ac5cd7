// Text formatting for the game ({} placeholders), from the engine's formatting library.
#pragma once

#include <fmt/format.h>
