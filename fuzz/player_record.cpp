// The player record (user/userdata.d in the app data folder): loaded by the record's manager through its file
// request, brought up to date as at start-up, then saved again.
#include "FuzzSupport.h"

#include "gameplay/LevelCFG.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    // The start applies the record once the level table is in; the game's table has twenty levels.
    LevelCFG::MaxId = 20;
    UserDataManager manager;
    tw::fuzz::WriteTemp(manager.saveFile, tw::fuzz::Bytes(data, data + size));
    tw::Task<void> load = manager.InitUserDataManager();
    if (!tw::fuzz::RunUntil([&] { return load.done(); })) __builtin_trap(); // a file request never finished
    {
        UserManager progress;
        progress.UpdateData();
        UserData& record = progress.userData();
        progress.UserLevelUp(record.lv);
        (void)progress.RewardGold();
        progress.UpdateGold();
    }
    manager.Save(true);
    return 0;
}
