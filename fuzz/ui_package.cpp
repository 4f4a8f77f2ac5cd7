// The UI package (reboot/ui/uimain.ui): the UI root template (the input) packed as the content tool packs it and
// taken over by the UI manager, which instantiates it, registers its screens and starts the main screen.
#include "FuzzSupport.h"

#include "Builders.h"

#include "ui/UIManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    const tw::fuzz::Bytes zip = tw::test::MakeZip({{"uimain.tpl", tw::fuzz::Bytes(data, data + size)}}, false);
    {
        UIManager ui;
        ui.InitUIManager();
        try {
            ui.AppendUIMain(tw::fuzz::Respond("reboot/ui/uimain.ui", zip));
            tw::fuzz::Step();
            tw::fuzz::Step();
        } catch (const std::exception&) {}
        tw::fuzz::Reset();
    }
    return 0;
}
