/*
 * Passes on whatever globalMain::Url() returns at the time of the call.
 */
#include "boot/globalData.h"

#include "boot/globalMain.h"

std::string globalData::resUrl() { return globalMain::Url(); }
