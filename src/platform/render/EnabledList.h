// The enabled instances of a component type, in the order they were enabled: how the renderer finds its
// cameras, lights and mesh renderers without walking the scenes.
#pragma once

#include <algorithm>
#include <vector>

namespace tw {

template <class T> class EnabledList {
public:
    static const std::vector<T*>& items() { return list(); }
    static void add(T* item) {
        auto& l = list();
        if (std::find(l.begin(), l.end(), item) == l.end()) l.push_back(item);
    }
    static void remove(T* item) {
        auto& l = list();
        l.erase(std::remove(l.begin(), l.end(), item), l.end());
    }

private:
    static std::vector<T*>& list() {
        static std::vector<T*> items;
        return items;
    }
};

} // namespace tw
