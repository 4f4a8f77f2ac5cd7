/*
 * Shows the player's switches and applies changes to them. A refresh copies the record into the
 * toggles; a toggle pressed by the player goes the other way, into the record, then to the mixer
 * for music and sound, and ends with a click sound. Showing and hiding the screen also turns
 * EggManager on and off.
 */
#include "ui/UISetting.h"

#include "platform/native/OpenURL.h"
#include "progress/UserManager.h"
#include "resources/Language.h"
#include "services/AudioMixerManager.h"
#include "services/SoundManager.h"
#include "ui/EggManager.h"
#include "ui/UIEgg.h"

namespace {
void click() {
    if (SoundManager::inst) SoundManager::inst->playSound("button", 1);
}
} // namespace

void UISetting::SetUp() {
    if (btnClose) btnClose->onClick.AddListener([this] { OnClose(); });
    if (btnEgg) btnEgg->onClick.AddListener([this] { OnEgg(); });
    if (EggManager::inst) EggManager::inst->InitEggManager(btnEgg.get());
    if (txtTitle) txtTitle->text = Language::GetLang(1031);
    if (btnPrivacy) btnPrivacy->onClick.AddListener([this] { OnPrivacy(); });
    if (txtPrivacy) txtPrivacy->text = Language::GetLang(1036);
    if (btnTerms) btnTerms->onClick.AddListener([this] { OnTerms(); });
    if (txtTerms) txtTerms->text = Language::GetLang(1038);
    if (togMusic) togMusic->onValueChanged.AddListener([this](bool v) { MusicChanged(v); });
    if (togSound) togSound->onValueChanged.AddListener([this](bool v) { SoundChanged(v); });
    if (togVir) togVir->onValueChanged.AddListener([this](bool v) { VirbrateChanged(v); });
}

void UISetting::Show() {
    // The base does the actual showing; this override only adds the EggManager flag, which Hide
    // clears again.
    UIBase<UISetting>::Show();
    if (EggManager::inst) EggManager::inst->IsOn = true;
}

void UISetting::Hide() {
    UIBase<UISetting>::Hide();
    if (EggManager::inst) EggManager::inst->IsOn = false;
}

void UISetting::Refresh() {
    // Without a player record the toggles keep the state they have.
    if (!UserManager::inst) return;
    const UserData& record = UserManager::inst->userData();
    // Set without notifying, because a normal change would call the handlers below, writing the
    // record back and playing a click every time the screen opens.
    if (togMusic) togMusic->SetIsOnWithoutNotify(record.musicSwitch);
    if (togSound) togSound->SetIsOnWithoutNotify(record.soundSwitch);
    if (togVir) togVir->SetIsOnWithoutNotify(record.vibrationSwitch);
}

void UISetting::MusicChanged(bool v) {
    if (UserManager::inst) UserManager::inst->MusicChanged(v);
    // The record is updated before the mixer, and a missing mixer manager does not stop the choice
    // from being recorded.
    if (AudioMixerManager* mixers = AudioMixerManager::inst) v ? mixers->openMusicVol() : mixers->closeMusicVol();
    click();
}

void UISetting::SoundChanged(bool v) {
    if (UserManager::inst) UserManager::inst->SoundChanged(v);
    // The channel first: switching sound off is silent, switching it on clicks.
    if (AudioMixerManager* mixers = AudioMixerManager::inst) v ? mixers->openSoundVol() : mixers->closeSoundVol();
    click();
}

void UISetting::VirbrateChanged(bool v) {
    if (UserManager::inst) UserManager::inst->VirbrateChanged(v);
    click();
}

// The page address is itself a language table entry, so it can differ from one language to
// another.
void UISetting::OnTerms() { tw::OpenURL(Language::GetLang(1039)); }

void UISetting::OnPrivacy() { tw::OpenURL(Language::GetLang(1037)); }

void UISetting::OnEgg() {
    if (UIEgg::inst) UIEgg::inst->Show();
}
