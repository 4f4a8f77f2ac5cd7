/*
 * Changes the one live player record that UserDataManager owns; userData() hands out a reference,
 * so edits take effect at once and only the writing is delayed. Level, star and earned-gold
 * changes set needWrite and wait for the next save, while the switches ask for a delayed save
 * themselves. UpdateData needs the UserDataManager to exist, and the level table should be loaded
 * before it so that lv can be held to it.
 */
#include "progress/UserManager.h"

#include "gameplay/LevelCFG.h"
#include "platform/io/Prefs.h"
#include "platform/log/Log.h"
#include "progress/UserDataManager.h"
#include "services/AudioMixerManager.h"
#include "services/FpsOverlay.h"

#include <algorithm>
#include <stdexcept>

UserManager::UserManager() { inst = this; }

UserManager::~UserManager() {
    if (inst == this) inst = nullptr;
}

UserData& UserManager::userData() const {
    if (!UserDataManager::inst) throw std::logic_error("UserManager: there is no player record (UserDataManager)");
    return UserDataManager::inst->userData();
}

// The public methods that end here have already called userData(), which throws without a
// UserDataManager.
void UserManager::MarkForWriting() {
    if (UserDataManager::inst) UserDataManager::inst->needWrite = true;
}

void UserManager::SaveSoon() {
    if (UserDataManager::inst) UserDataManager::inst->delaySave();
}

void UserManager::UpdateData() {
    UserData& data = userData();
    data.lastlogin = tw::DateTime::Now();
    ConverMapData();
    if (FpsOverlay::inst) FpsOverlay::inst->ShowFps(data.showfps);
    ApplyVibration();
    AudioMixerManager* mixers = AudioMixerManager::inst;
    if (!mixers) {
        tw::Log::Warning("UserManager: there is no AudioMixerManager to apply the stored sound switches to");
        return;
    }
    // The mixers start open, so a switch stored off closes its channel too: the game sounds as the
    // player left it.
    data.volumeSwitch ? mixers->openVol() : mixers->closeVol();
    data.musicSwitch ? mixers->openMusicVol() : mixers->closeMusicVol();
    data.soundSwitch ? mixers->openSoundVol() : mixers->closeSoundVol();
}

void UserManager::ClampToLevelTable() {
    UserData& data = userData();
    // Without a table there is no bound to hold the record to; the start does not get this far then.
    if (LevelCFG::MaxId < 1) return;
    // One past the last level is a valid value meaning every level is won: with MaxId 50, lv 51
    // stays and lv 80 becomes 51.
    const int beyondLast = LevelCFG::MaxId + 1;
    if (data.lv <= beyondLast) return;
    // Taken before lv is overwritten, since the message names the old value.
    const std::string was = std::to_string(data.lv);
    data.lv = beyondLast;
    if (UserDataManager::inst)
        UserDataManager::inst->KeepOriginalBeforeWriting("user : lv " + was + " lies beyond the last level (" +
                                                         std::to_string(LevelCFG::MaxId) + "); it reads as " +
                                                         std::to_string(beyondLast) + ", every level done");
}

bool UserManager::AllLevelsDone() const { return LevelCFG::MaxId >= 1 && userData().lv > LevelCFG::MaxId; }

void UserManager::ConverMapData() {
    // The clamp comes first because the loop below adds one slot per level up to lv, however large
    // that number is. The list only grows, so stars beyond lv survive a reset.
    ClampToLevelTable();
    UserData& data = userData();
    while (static_cast<int>(data.levelpass.size()) < data.lv) data.levelpass.push_back(0);
}

void UserManager::UserLevelUp(int wonLv) {
    UserData& data = userData();
    // Counted before ConverMapData so that padding alone also marks the record for writing.
    const size_t slots = data.levelpass.size();
    // With lv 5, winning level 5 gives lv 6, while winning level 3 again changes nothing.
    const bool unlocks = wonLv >= data.lv;
    // Never past the level after the last one: that is "every level done".
    if (unlocks) data.lv = LevelCFG::MaxId >= 1 ? std::min(wonLv + 1, LevelCFG::MaxId + 1) : wonLv + 1;
    ConverMapData();
    if (unlocks || data.levelpass.size() != slots) MarkForWriting();
}

void UserManager::LevelStar(int lv, int num) {
    UserData& data = userData();
    // Levels count from 1 and slots from 0, so level 1 uses slot 0; a level without a slot is
    // ignored.
    if (lv < 1 || lv - 1 >= static_cast<int>(data.levelpass.size())) return;
    int& best = data.levelpass[static_cast<size_t>(lv - 1)];
    // Clamped before the comparison, so the stored best stays between 0 and kMaxStars.
    num = std::clamp(num, 0, UserData::kMaxStars);
    if (best >= num) return;
    best = num;
    MarkForWriting();
}

void UserManager::LvReset() {
    userData().lv = 1;
    MarkForWriting();
}

void UserManager::SetFps(bool showfps) {
    userData().showfps = showfps;
    SaveSoon();
}

void UserManager::MusicChanged(bool ison) {
    userData().musicSwitch = ison;
    SaveSoon();
}

void UserManager::SoundChanged(bool ison) {
    userData().soundSwitch = ison;
    SaveSoon();
}

void UserManager::VirbrateChanged(bool ison) {
    userData().vibrationSwitch = ison;
    // Must follow the assignment, because ApplyVibration reads the switch back from the record.
    ApplyVibration();
    SaveSoon();
}

void UserManager::ApplyVibration() {
    // The device vibration reads a preference of its own; the record's switch is what the player chose.
    tw::Prefs::SetInt(kVibratePreference, userData().vibrationSwitch ? 1 : 0);
}

void UserManager::AddGoldNext(int num) {
    userData().gold_get += num;
    MarkForWriting();
}

void UserManager::UpdateGold() {
    UserData& data = userData();
    // Makes a repeated call harmless: gold 100 with gold_get 30 becomes 130 and 0, and a second
    // call stops here.
    if (data.gold_get <= 0) return;
    data.gold += data.gold_get;
    data.gold_get = 0;
}
