// Owns the player record: reads "user/userdata.d" of the app data folder at start-up (a fresh record when
// it is missing or unreadable) and writes it back, at once or five seconds after a change. The file is
// scrambled JSON, replaced atomically, so a crash during a save leaves the previous record whole.
//
// A record that did not read whole (bad bytes, bad JSON, a member of the wrong kind, a value out of range)
// is never simply lost: before the game first writes over it, its bytes are kept beside it as
// "userdata.d.unreadable" (or ".unreadable.1", ".2", ... when that exists already). A record is never
// written larger than the loader reads.
#pragma once

#include "platform/core/Object.h"
#include "platform/tasks/Task.h"
#include "progress/UserData.h"

#include <cstddef>
#include <string>

class UserDataManager : public tw::Object {
public:
    static inline UserDataManager* inst = nullptr;
    // The largest record file the loader reads (the limit of its file request).
    static const size_t kMaxRecordBytes;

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

    // The record in memory no longer says what the file says (the progress rules had to mend a value):
    // the file's bytes are kept beside it before the next write.
    void KeepOriginalBeforeWriting(const std::string& why);
    // The file the original bytes were kept in, once they were; empty before that.
    const std::string& keptOriginal() const { return keptOriginal_; }

private:
    tw::Task<void> LoadUser();
    tw::Task<void> SaveAfterDelay();
    // Copies the file as it was read at start-up (nothing has written it since) to the first free
    // "….unreadable" name; false when that failed.
    bool keepOriginal();
    UserData _userData;
    bool originalToKeep_ = false;
    std::string keptOriginal_;
};
