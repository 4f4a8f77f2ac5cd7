#include "platform/web/WebStorage.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, tiltwise_persist_app_data, (), {
    if (!Module.tiltwiseStore) Module.tiltwiseStore = { running: false, again: false };
    const store = Module.tiltwiseStore;
    if (store.running) { store.again = true; return; }
    const sync = () => {
        store.running = true;
        FS.syncfs(false, (err) => {
            store.running = false;
            if (err) console.error('IndexedDB: the app data folder was not saved: ' + err);
            if (store.again) { store.again = false; sync(); }
        });
    };
    sync();
});
// clang-format on

namespace tw::web {

void PersistAppData() { tiltwise_persist_app_data(); }

} // namespace tw::web
