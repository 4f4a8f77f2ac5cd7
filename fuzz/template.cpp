// Templates (.tpl in packages, and the ball, star and destination templates): read, instantiated with every
// component the game registers, and run for two frames so the components' first hooks see their fields.
#include "FuzzSupport.h"

#include "platform/core/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    try {
        tw::TemplatePtr node = tw::Template::ParseText(tw::fuzz::Text(data, size), "fuzz.tpl");
        tw::Template::Instantiate(node);
        tw::fuzz::Step();
        tw::fuzz::Step();
    } catch (const std::exception&) {}
    tw::fuzz::Reset();
    return 0;
}
