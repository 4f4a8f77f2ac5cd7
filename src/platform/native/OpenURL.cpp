/*
 * Opens a URL through a replaceable handler and falls back to SDL when none is set; a failing SDL
 * call is only logged, so callers get no result.
 */
#include "platform/native/OpenURL.h"

#include "platform/log/Log.h"

#include <SDL.h>

namespace tw {

namespace {
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> h;
    return h;
}
} // namespace

void OpenURL(const std::string& url) {
    Log::Info("Open URL: " + url);
    if (auto& h = handler()) {
        h(url);
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("Cannot open the URL: ") + SDL_GetError());
}

void SetOpenURLHandler(std::function<void(const std::string&)> h) { handler() = std::move(h); }

} // namespace tw
