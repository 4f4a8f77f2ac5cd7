// The rules by which the player record changes: levels unlock one after the other, each level keeps its
// best stars, progress can be reset, gold is earned and banked, the switches are stored.
#pragma once

#include "progress/UserData.h"

class UserManager {
public:
    static inline UserManager* inst = nullptr;

    UserManager();
    ~UserManager();
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    // The record of UserDataManager; throws std::logic_error when it does not exist.
    UserData& userData() const;

    // Start-up: stamps lastlogin, gives every unlocked level its star slot, applies the stored frame-rate
    // and vibration switches and opens or closes each mixer after its stored switch.
    void UpdateData();
    // Holds lv to the level table: at most the level after the last (every level done). A record beyond it
    // (an older table, a damaged file) would otherwise size the star list from a stored number alone.
    void ClampToLevelTable();
    // Holds lv to the level table, then pads levelpass with 0 until every unlocked level has an element.
    void ConverMapData();
    // Every level of the table has been won.
    bool AllLevelsDone() const;
    // After a win of level `wonLv`: unlocks the level after it when that is beyond the level reached;
    // replaying an earlier level unlocks nothing.
    void UserLevelUp(int wonLv);
    // Keeps the best star count of a level the record has a slot for.
    void LevelStar(int lv, int num);
    // Back to level 1; the stars stay.
    void LvReset();
    void SetFps(bool showfps);
    void MusicChanged(bool ison);
    void SoundChanged(bool ison);
    // Stores the switch and sets the preference the device vibration reads to match.
    void VirbrateChanged(bool ison);
    // The preference "setupVibrate" = 1 exactly while the record's vibration switch is on.
    void ApplyVibration();
    static constexpr const char* kVibratePreference = "setupVibrate";
    void AddGoldNext(int num);
    int RewardGold() const { return userData().gold_get; }
    // Banks gold_get into gold; written with the next save that has something to write.
    void UpdateGold();

private:
    static void MarkForWriting();
    static void SaveSoon();
};
