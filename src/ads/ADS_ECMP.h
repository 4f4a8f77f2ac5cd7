// The revenue data of one ad impression.
#pragma once

#include <string>

struct ADS_ECMP {
    std::string adtype;
    std::string networkName;
    std::string instanceID;
    std::string ecpm;
    std::string scenes;
};
