// The app data folder in the browser: an IndexedDB-backed folder (IDBFS) that the page loads before the game
// starts (web/boot.js) and that is written back after every whole-file write, so the record, the preferences
// and the download cache survive a reload and a closed tab.
#pragma once

namespace tw::web {

// Where the page mounts the folder.
inline constexpr const char* kAppDataFolder = "/appdata";

// Starts writing the folder back to IndexedDB; writes that come while one runs are folded into one more.
void PersistAppData();

} // namespace tw::web
