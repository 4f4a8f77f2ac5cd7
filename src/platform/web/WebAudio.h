// Browsers let a page's audio start only from the player's own tap or key: the audio output opens there.
#pragma once

namespace tw::web {

// Calls `start` once, from inside the first tap, click or key press that counts as the player's gesture (so
// the audio context it makes may play at once); any audio context still suspended then is resumed too.
void OnFirstGesture(void (*start)());

} // namespace tw::web
