// The app data folder in the browser: an IndexedDB-backed folder (IDBFS) that the page loads before the game
// starts (web/boot.js) and that is written back after every whole-file write, so the record, the preferences
// and the download cache survive a reload and a closed tab.
#pragma once

#include <string>

namespace tw::web {

// Where the page mounts the folder.
inline constexpr const char* kAppDataFolder = "/appdata";

// Puts the file just written into IndexedDB at once (the page does it in a transaction of its own, so it waits
// neither for a sync already running nor for the page to live on), then starts writing the whole folder back.
void PersistAppData(const std::string& writtenFile);

} // namespace tw::web
