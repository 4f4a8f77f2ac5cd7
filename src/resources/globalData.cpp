/*
 * Passes on the download base address that globalMain assembles afresh at each call.
 */
#include "resources/globalData.h"

#include "resources/globalMain.h"

std::string globalData::resUrl() { return globalMain::Url(); }
