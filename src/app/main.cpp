#include "app/App.h"

#ifdef __EMSCRIPTEN__
#include "app/WebState.h"
#endif

namespace {
int run(int argc, char** argv) {
    Options options;
    if (int code = ParseOptions(argc, argv, options); code >= 0) return code;
    return RunApp(options);
}
} // namespace

#ifdef __ANDROID__
// SDL's Java activity starts the game through this entry of the app's library.
extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) { return run(argc, argv); }
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif

#ifdef __EMSCRIPTEN__
// The page (and its tests) read the game's state as JSON; the text lives until the next call.
extern "C" const char* tiltwise_state() {
    static std::string text;
    text = WebStateJson();
    return text.c_str();
}

extern "C" void tiltwise_page_hidden() { WebPageHidden(); }
#endif
