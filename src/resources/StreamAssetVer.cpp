/*
 * Turns a manifest entry into its versioned relative path: ver 3 with url "ui/a.png" gives
 * "V3/ui/a.png".
 */
#include "resources/StreamAssetVer.h"

std::string StreamAssetVer::downloadurl() const { return "V" + std::to_string(ver) + "/" + url; }
