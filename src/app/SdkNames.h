// The game's names as the native SDK knows them, given to the desktop stand-in at start-up.
#pragma once

#include "platform/native/SimulatedSdk.h"

tw::SimulatedSdk::GameNames GameSdkNames();
