// Plays a clip from a scene object, through a mixer group. Sounds are not placed in space: the game's
// sounds are all heard as they are.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"

#include <memory>
#include <vector>

namespace tw {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    // Play as soon as the source is enabled (its object created or activated).
    bool playOnAwake = true;

    // Starts the clip from its beginning (again, if it was playing). Nothing without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // True from Play until Stop or the end of a clip that does not loop; false while paused.
    bool isPlaying() const { return playing_ && !paused_; }
    // Seconds into the clip.
    double time() const;

    float volume() const { return volume_; }
    void setVolume(float v);
    // Playback speed and pitch together; 1 is normal. Kept as given; the device plays values at or below
    // zero as the slowest speed it has.
    float pitch() const { return pitch_; }
    void setPitch(float p);
    bool loop() const { return loop_; }
    void setLoop(bool on);
    bool mute() const { return mute_; }
    void setMute(bool on);
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return output_; }
    void setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    // The gain it is heard at: its volume times its group chain; 0 when muted.
    float effectiveGain() const;

    void OnEnable() override;
    void OnDisable() override;

    // Every source alive, for the audio system.
    static const std::vector<AudioSource*>& All();

    static void Fields(FieldTable<AudioSource>& f);

private:
    friend class AudioSystem;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    bool mute_ = false;
    std::shared_ptr<AudioMixerGroup> output_;
    bool playing_ = false;
    bool paused_ = false;
    // Position in seconds while no device voice plays it (null output, or out of voices).
    double position_ = 0.0;
    // The device's voice playing it, 0 for none.
    uint32_t voice_ = 0;
};

// Registers AudioSource for templates ("clip" names a clip of the AudioClipLibrary, "output" a mixer group
// path such as "soundMixer/Master/Effects").
void RegisterAudioComponents();
// Lets resource packages load ".wav" and ".ogg" entries as clips.
void RegisterAudioAssetKinds();

} // namespace tw
