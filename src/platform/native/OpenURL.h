// Opening a URL with the system's handler (browser, mail client). Tests and headless runs install a
// handler that only records.
#pragma once

#include <functional>
#include <string>

namespace tw {

// Logs "Open URL: <url>" and hands it to the handler (by default the system's).
void OpenURL(const std::string& url);
// nullptr restores the system's handler.
void SetOpenURLHandler(std::function<void(const std::string&)> handler);

} // namespace tw
