// The library of short sounds, loaded once from the sound package (a resource package of audio clips,
// keyed by file name: "assets/sounds/button.wav" is "button"), and playing them by name through pooled
// audio sources routed to the effect group.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/io/Web.h"
#include "platform/package/ResourcePackage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SoundManager {
public:
    static inline SoundManager* inst = nullptr;

    SoundManager() = default;
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void InitSoundManager();

    // Makes "_soundContainer" and adds every clip of the package in package order. Throws
    // std::runtime_error for a missing response, bytes that are no package, an asset that is no clip, or a
    // key that is already taken.
    void AppendSounds(const std::shared_ptr<tw::WebRequest>& response);
    // Plays the named clip once at `pitch` (1 normal), unless effect sounds are switched off; the source
    // goes back to its pool when it stops, or after 8 s. The source, or nullptr when nothing plays (a name
    // the library lacks is logged as a warning).
    tw::AudioSource* playSound(const std::string& name, float pitch);
    // Vibrates for `ms` milliseconds when the preference "setupVibrate" is 1.
    void vibrate(int ms);

    // The key of an asset: its file name without folder and extension.
    static std::string SoundKey(const std::string& assetName);

    std::map<std::string, std::shared_ptr<tw::AudioClip>> soundsDict;
    tw::Ref<tw::GameObject> soundContainer;

private:
    // The pool of a sound is the template of an audio source for it, one per clip.
    tw::TemplatePtr SoundTemplate(const std::string& name);

    std::map<std::string, tw::TemplatePtr> templates_;
    // The sound package stays loaded.
    std::vector<std::shared_ptr<tw::ResourcePackage>> packages_;
};
