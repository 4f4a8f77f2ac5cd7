/*
 * Enters three boot component classes in the registry, each under a string that must match the
 * template's spelling.
 */
#include "boot/BootComponents.h"

#include "boot/SplashADSample.h"
#include "boot/UILoader.h"
#include "boot/UIWorkError.h"
#include "platform/core/Template.h"

void RegisterBootComponents() {
    tw::ComponentRegistry::Add<SplashADSample>("SplashADSample");
    tw::ComponentRegistry::Add<UILoader>("UILoader");
    tw::ComponentRegistry::Add<UIWorkError>("UIWorkError");
}
