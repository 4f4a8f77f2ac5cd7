// The application's folders and identity: app data (writable, persistent), packaged data (read-only, shipped
// with the app), the data folder, the product name and the platform.
#pragma once

#include <string>

namespace tw {

class AppFolders {
public:
    static const std::string& appDataPath();
    static const std::string& packagedDataPath();
    static const std::string& dataPath();
    static void setAppDataPath(const std::string& path);
    static void setPackagedDataPath(const std::string& path);
    static void setDataPath(const std::string& path);

    static const std::string& productName();
    static bool isAndroid();
    // "Android", "Linux", "Windows", "macOS", "Web".
    static std::string platformName();

    // The per-user default for the app data folder ($XDG_DATA_HOME or ~/.local/share, then the product).
    static std::string defaultAppDataPath();
};

} // namespace tw
