// The sound, mixer and sprite services the screens use, in one place: each function is named after the
// manager operation it stands for (SoundManager::playSound, AudioMixerManager::openMusicVol, ...,
// AtlasManager::SetSpriteToImage), so that the screens read the same once those managers own them.
#pragma once

#include <string>

namespace tw {
class Image;
}

class ScreenServices {
public:
    // Plays a sound of the sound library by name, unless the main or the sound channel is closed.
    static void playSound(const std::string& name, float pitch);
    static void openMusicVol();
    static void closeMusicVol();
    static void openSoundVol();
    static void closeSoundVol();
    // Effect sounds are heard: the main and the sound channel are both open.
    static bool soundSwitch();
    // Gives the image a copy of the named sprite of a loaded atlas; an unknown atlas or sprite leaves it empty.
    static void SetSpriteToImage(tw::Image& image, const std::string& atlasName, const std::string& spriteName);

    // The mixers, their parameters and the group effect sounds go through.
    static constexpr const char* kMainMixer = "mainMixer";
    static constexpr const char* kMusicMixer = "musicMixer";
    static constexpr const char* kSoundMixer = "soundMixer";
    static constexpr const char* kMainVol = "mainVol";
    static constexpr const char* kMusicMasterVol = "musicMasterVol";
    static constexpr const char* kSoundMasterVol = "soundMasterVol";
};
