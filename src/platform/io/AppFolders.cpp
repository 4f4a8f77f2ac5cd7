/*
 * Holds the process-wide folder paths and answers which product and platform this is. The paths
 * live in one function-local object that takes its defaults at the first access, and each setter
 * replaces its path there in absolute, normalised form. The getters return references into that
 * object, so a reference kept by a caller shows a later change. Set the folders before other code
 * copies a path from them.
 */
#include "platform/io/AppFolders.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebStorage.h"
#endif

#include <cstdlib>
#include <filesystem>

namespace tw {
namespace {

// The size check keeps a lone "/" intact, while "/data//" becomes "/data", so callers can append
// "/name" without doubling the separator.
std::string trimSeparator(std::string p) {
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p;
}

struct Folders {
    std::string appData = AppFolders::defaultAppDataPath();
    std::string packaged = std::filesystem::current_path().string() + "/packaged";
    std::string data = std::filesystem::current_path().string();
};

Folders& folders() {
    static Folders f;
    return f;
}

} // namespace

const std::string& AppFolders::appDataPath() { return folders().appData; }
const std::string& AppFolders::packagedDataPath() { return folders().packaged; }
const std::string& AppFolders::dataPath() { return folders().data; }

// Resolves against the current directory and folds "." and ".." as text; the path need not exist.
// With "/srv" current, "saves/../data/" becomes "/srv/data". If resolving fails, the input is
// kept, only trimmed.
static std::string absolute(const std::string& p) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(p, ec);
    return trimSeparator(ec ? p : abs.lexically_normal().string());
}

void AppFolders::setAppDataPath(const std::string& path) { folders().appData = absolute(path); }
void AppFolders::setPackagedDataPath(const std::string& path) { folders().packaged = absolute(path); }
void AppFolders::setDataPath(const std::string& path) { folders().data = absolute(path); }

const std::string& AppFolders::productName() {
    static const std::string name = "Tiltwise";
    return name;
}

bool AppFolders::isAndroid() {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

std::string AppFolders::platformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__EMSCRIPTEN__)
    return "Web";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Linux";
#endif
}

std::string AppFolders::defaultAppDataPath() {
#ifdef __EMSCRIPTEN__
    // The page mounts its IndexedDB-backed folder there before the game starts.
    return web::kAppDataFolder;
#endif
    // A variable that is set but empty counts as unset; otherwise the result would begin at the
    // root, as "/" plus the product name.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return trimSeparator(std::string(xdg)) + "/" + productName();
    if (const char* home = std::getenv("HOME"); home && *home)
        return trimSeparator(std::string(home)) + "/.local/share/" + productName();
    return std::filesystem::temp_directory_path().string() + "/" + productName();
}

} // namespace tw
