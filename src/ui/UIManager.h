// Turns the UI package into the live UI root, once, during start-up.
#pragma once

#include <memory>

namespace tw {
class ResourcePackage;
class WebRequest;
} // namespace tw

class UIManager {
public:
    static inline UIManager* inst = nullptr;

    UIManager() = default;
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    void InitUIManager() { inst = this; }

    // Builds the UI root from the first asset of the package in the request's body. A missing or failed
    // request, or a package that yields no root, throws after the error is logged: the start-up cannot go on
    // without its screens.
    void AppendUIMain(const std::shared_ptr<tw::WebRequest>& request);

private:
    // Stays loaded for the rest of the process.
    std::shared_ptr<tw::ResourcePackage> package_;
};
