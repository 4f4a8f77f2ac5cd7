// Where resource downloads come from: the content server's base address.
#pragma once

#include <string>

class globalData {
public:
    static std::string resUrl();
};
