// Owns the player record: reads "user/userdata.d" of the app data folder at start-up (a fresh record when
// it is missing or unreadable) and writes it back, at once or five seconds after a change. The file is
// scrambled JSON, replaced atomically, so a crash during a save leaves the previous record whole.
#pragma once

#include "platform/core/Object.h"
#include "platform/tasks/Task.h"
#include "progress/UserData.h"

#include <string>

class UserDataManager : public tw::Object {
public:
    static inline UserDataManager* inst = nullptr;

    ~UserDataManager() override;

    // Makes this the instance and loads the record.
    tw::Task<void> InitUserDataManager();
    UserData& userData() { return _userData; }

    // Writes when `must` or when there are changes. A failed write keeps needWrite set, so the next save
    // tries again.
    void Save(bool must);
    // Writes five seconds from now, unless a delayed save is already pending (it will write the record as
    // it stands when it ends).
    void delaySave();

    bool needWrite = false;
    std::string saveFile = "user/userdata.d";
    // Unscaled clock time until which a delayed save is pending.
    double delaySaveTime = 0;

private:
    tw::Task<void> LoadUser();
    tw::Task<void> SaveAfterDelay();
    UserData _userData;
};
