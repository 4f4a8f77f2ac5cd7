// The preferences file (prefs.json in the app data folder): loaded, the game's keys read and one written back.
#include "FuzzSupport.h"

#include "platform/io/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    tw::fuzz::WriteTemp("prefs.json", tw::fuzz::Bytes(data, data + size));
    tw::Prefs::Reload();
    const int version = tw::Prefs::GetInt("gamejsonver", 0);
    (void)tw::Prefs::GetInt("setupVibrate", 1);
    (void)tw::Prefs::GetString("isFirstInstall");
    (void)tw::Prefs::GetFloat("gamejsonver");
    (void)tw::Prefs::HasKey("isFirstInstall");
    tw::Prefs::SetInt("gamejsonver", version == INT32_MAX ? version : version + 1);
    tw::Prefs::Reload();
    return 0;
}
