#include "app/App.h"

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
