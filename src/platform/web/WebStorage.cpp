/*
 * Passes the written file's path to the page's own save function; if the page defines none, only a
 * console error tells of it.
 */
#include "platform/web/WebStorage.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, tiltwise_persist_app_data, (const char* path), {
    if (Module.tiltwiseSaveAppData) Module.tiltwiseSaveAppData(UTF8ToString(path));
    else console.error('IndexedDB: the page cannot save the app data folder');
});
// clang-format on

namespace tw::web {

void PersistAppData(const std::string& writtenFile) { tiltwise_persist_app_data(writtenFile.c_str()); }

} // namespace tw::web
