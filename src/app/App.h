// Sets the engine up as the command line asks and runs the loop.
#pragma once

#include "app/Options.h"

int RunApp(const Options& options);
