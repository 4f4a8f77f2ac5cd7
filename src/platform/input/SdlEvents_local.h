// The SDL side of the event line, for the engine's own files (the event pump, the window) and their tests;
// the game never sees it. Everything past these two functions reads the engine's InputEvent.
#pragma once

#include "platform/input/InputEvent.h"

#include <functional>

union SDL_Event;

namespace tw {

// The engine's event for one SDL event; type None for what the engine does not read, and for the mouse
// events SDL makes up from fingers (fingers arrive as finger events). Mouse and finger events carry their
// window's sizes when SDL knows the window.
InputEvent FromSdlEvent(const SDL_Event& event);

// Every pending SDL event, translated, in the order SDL delivered them. Nothing without SDL's event subsystem
// (headless runs).
void PollSdlEvents(const std::function<void(const InputEvent&)>& handle);

} // namespace tw
