// Browsers keep a page's audio suspended until the player touches it: the OpenAL contexts resume on the first tap.
#pragma once

namespace tw::web {

void ResumeAudioOnFirstTap();

} // namespace tw::web
