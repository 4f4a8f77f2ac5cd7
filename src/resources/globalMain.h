// The content server's base address: root + "/game/" + product name in lower case + "/res/zh_window".
#pragma once

#include <string>

class globalMain {
public:
    static inline const std::string defaultContentServerRoot = "http://127.0.0.1:8480";

    // Scheme and host (and port) of the content server; the app sets it from its command line.
    static const std::string& ContentServerRoot() { return root_; }
    // A trailing "/" is dropped, so Url never carries a doubled separator.
    static void SetContentServerRoot(std::string root);

    // No trailing separator: callers append "/" and a relative path.
    static std::string Url();

private:
    static inline std::string root_ = defaultContentServerRoot;
};
