/*
 * Plays AudioSources through OpenAL voices and keeps the clock of a playing source running when it
 * has none. Starting opens a Device, which owns the context, the voices and the clip buffers; play
 * borrows a voice and binds the clip's buffer, uploaded on first use and then reused. pollEvents
 * visits the sources: one with a voice follows that voice's state, one without advances position_
 * by unscaled time. A voice_ of 0 is what separates the two paths, so it must be cleared whenever
 * a voice is given back or its device goes.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/tasks/Time.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL has none of OpenAL Soft's extensions (the loopback device of the tests among them), and
// its output opens on the player's first gesture.
#ifdef __EMSCRIPTEN__
#include "platform/web/WebAudio.h"

using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#else
#include <AL/alext.h>
#endif

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace tw {

namespace {
// Grows with each device opened, so that a buffer id kept in a clip can be told from the same
// number on a later device.
unsigned lastGeneration = 0;
// OpenAL treats pitch 0 as an error; the slowest speed it plays stands in for it.
constexpr float kMinDevicePitch = 1e-3f;
} // namespace

// Owns the OpenAL objects. `voices` holds every voice generated and `freeVoices` those not lent to
// a source, so the difference in their sizes is the number in use.
struct AudioSystem::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    int frequency = 44100;
    unsigned generation = 0;
    std::vector<ALuint> freeVoices;
    std::set<ALuint> voices;
    std::set<ALuint> buffers;
    bool voicesExhausted = false;

    // The order matters: OpenAL refuses to delete a buffer still attached to a voice, so voices
    // let go of theirs first, and the context stays current until its objects are deleted. Also
    // runs for a half-opened device, whose sets are empty and whose context may be null.
    ~Device() {
        for (ALuint v : voices) {
            alSourceStop(v);
            alSourcei(v, AL_BUFFER, 0);
        }
        for (ALuint v : voices) alDeleteSources(1, &v);
        for (ALuint b : buffers) alDeleteBuffers(1, &b);
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    ALuint takeVoice() {
        if (!freeVoices.empty()) {
            ALuint v = freeVoices.back();
            freeVoices.pop_back();
            return v;
        }
        // Clears any earlier error, so that the check below sees only the result of alGenSources.
        alGetError();
        ALuint v = 0;
        alGenSources(1, &v);
        if (alGetError() != AL_NO_ERROR || v == 0) {
            // Logged once per device; otherwise every sound beyond the limit would repeat it.
            if (!voicesExhausted) Log::Warning("Audio: out of voices; further sounds play silently");
            voicesExhausted = true;
            return 0;
        }
        voices.insert(v);
        // Fixed at the listener's own position, so neither distance nor direction changes the
        // sound.
        alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v, AL_POSITION, 0.f, 0.f, 0.f);
        // A voice's gain is capped at 1 by default, which would cut off groups above 0 dB; the cap
        // is raised to the gain of +20 dB, which is 10.
        alSourcef(v, AL_MAX_GAIN, DecibelsToLinear(kMaxDecibels));
        return v;
    }

    void giveBack(ALuint v) {
        alSourceStop(v);
        // Detaching the buffer lets it be deleted while the voice waits in the free list.
        alSourcei(v, AL_BUFFER, 0);
        freeVoices.push_back(v);
    }

    ALuint bufferFor(AudioClip& clip) {
        // A clip carries its buffer id and the generation of the device that made it. Both must
        // fit, or the clip is uploaded again; 0 is returned when the upload fails.
        if (clip.deviceBuffer && clip.deviceGeneration == generation) return clip.deviceBuffer;
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        const auto& pcm = clip.data();
        alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.frequency());
        if (ALenum err = alGetError(); err != AL_NO_ERROR) {
            Log::Error(fmt::format("Audio: cannot upload clip {} (OpenAL error {:#x})", clip.name(), err));
            if (b) alDeleteBuffers(1, &b);
            return 0;
        }
        buffers.insert(b);
        clip.deviceBuffer = b;
        clip.deviceGeneration = generation;
        return b;
    }
};

// Returns null when any step fails, and the Device destructor then closes whatever was opened so
// far. The caller treats null as running without output.
std::unique_ptr<AudioSystem::Device> AudioSystem::OpenDevice(AudioOutput wanted, int frequency) {
    auto d = std::make_unique<AudioSystem::Device>();
    d->frequency = frequency;
    if (wanted == AudioOutput::Loopback) {
#ifdef __EMSCRIPTEN__
        Log::Warning("Audio: OpenAL has no loopback device; sounds are silent");
        return nullptr;
#else
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Log::Warning("Audio: OpenAL has no loopback device; sounds are silent");
            return nullptr;
        }
        // The loopback calls belong to an extension, so their addresses are looked up at run time
        // and may be null.
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        d->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        d->device = open ? open(nullptr) : nullptr;
        if (!d->device || !d->render) {
            Log::Warning("Audio: cannot open OpenAL's loopback device; sounds are silent");
            return nullptr;
        }
        // Plain stereo: no head-related filtering, no limiter, so what is rendered is the mix itself.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                frequency,
                                ALC_HRTF_SOFT,
                                ALC_FALSE,
                                ALC_OUTPUT_LIMITER_SOFT,
                                ALC_FALSE,
                                0};
        d->context = alcCreateContext(d->device, attrs);
#endif
    } else {
        d->device = alcOpenDevice(nullptr);
        if (!d->device) {
            Log::Warning("Audio: no sound device; sounds are silent");
            return nullptr;
        }
        d->context = alcCreateContext(d->device, nullptr);
    }
    if (!d->context || !alcMakeContextCurrent(d->context)) {
        Log::Warning(
            fmt::format("Audio: cannot start OpenAL (error {:#x}); sounds are silent", alcGetError(d->device)));
        return nullptr;
    }
    // The device may mix at another rate than the one asked for; the rate it reports replaces the
    // request.
    ALCint rate = 0;
    alcGetIntegerv(d->device, ALC_FREQUENCY, 1, &rate);
    if (rate > 0) d->frequency = rate;
    d->generation = ++lastGeneration;
    return d;
}

AudioSystem::AudioSystem(AudioOutput wanted, int frequency) {
    current_ = this;
    // Lets a clip free its buffer through the current system without knowing about OpenAL.
    AudioClip::deviceRelease = &AudioSystem::ReleaseClipBuffer;
#ifdef __EMSCRIPTEN__
    // The browser's audio context takes a tenth of a second and more to make, and would stay suspended until
    // the player's first gesture anyway: the start does not wait for it.
    if (wanted == AudioOutput::Device) {
        web::OnFirstGesture(&AudioSystem::StartOnGesture);
        Log::Info("Audio: starts on the first tap or key");
        return;
    }
#endif
    start(wanted, frequency);
}

void AudioSystem::start(AudioOutput wanted, int frequency) {
    if (wanted != AudioOutput::None) device_ = OpenDevice(wanted, frequency);
    // Records what really runs: a device that failed to open leaves None here, whatever was
    // wanted.
    output_ = device_ ? wanted : AudioOutput::None;
    if (device_ && wanted == AudioOutput::Device) {
        const ALCchar* name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
        Log::Info(fmt::format("Audio: playing on \"{}\" at {} Hz", name ? name : "", device_->frequency));
    }
}

#ifdef __EMSCRIPTEN__
// Does nothing when the system is gone by the time of the gesture or already has a device.
void AudioSystem::StartOnGesture() {
    // Sources already playing go on silently on the engine clock; the sounds from here on are heard.
    if (current_ && !current_->device_) current_->start(AudioOutput::Device, 44100);
}
#endif

AudioSystem::~AudioSystem() {
    // Sources outlive the device: they go on silently on the engine clock from where their voice was.
    for (AudioSource* s : AudioSource::All()) {
        if (s->voice_) {
            // The offset must be read while the device still exists; clearing voice_ afterwards
            // makes later calls use position_ instead of a dead id.
            s->position_ = time(*s);
            s->voice_ = 0;
        }
    }
    device_.reset();
    // A newer system may have taken over as the current one, and it must stay so.
    if (current_ == this) current_ = nullptr;
}

void AudioSystem::ReleaseClipBuffer(uint32_t buffer, unsigned generation) {
    // A clip that outlives the device it was uploaded to has nothing left to free.
    AudioSystem* sys = current_;
    if (!sys || !sys->device_ || sys->device_->generation != generation) return;
    ALuint b = buffer;
    // erase reports whether this device still owned the buffer, so a buffer is deleted at most
    // once.
    if (sys->device_->buffers.erase(b)) alDeleteBuffers(1, &b);
}

int AudioSystem::frequency() const { return device_ ? device_->frequency : 0; }

int AudioSystem::voicesInUse() const {
    return device_ ? static_cast<int>(device_->voices.size() - device_->freeVoices.size()) : 0;
}

void AudioSystem::play(AudioSource& s) {
    if (!device_ || !s.clip) return;
    // A source that is already playing keeps its voice and restarts on it. Without a voice the
    // source still counts as playing and runs on the engine clock.
    if (!s.voice_) s.voice_ = device_->takeVoice();
    if (!s.voice_) return;
    ALuint buffer = device_->bufferFor(*s.clip);
    if (!buffer) {
        releaseVoice(s);
        return;
    }
    // OpenAL rejects a change of buffer on a playing or paused voice, so it is stopped first.
    // apply comes before alSourcePlay so that the first samples already have the right gain, pitch
    // and looping.
    alSourceStop(s.voice_);
    alSourcei(s.voice_, AL_BUFFER, static_cast<ALint>(buffer));
    apply(s);
    alSourcePlay(s.voice_);
}

void AudioSystem::stop(AudioSource& s) { releaseVoice(s); }

void AudioSystem::setPaused(AudioSource& s, bool paused) {
    if (!device_ || !s.voice_) return;
    if (paused)
        alSourcePause(s.voice_);
    else
        alSourcePlay(s.voice_);
}

void AudioSystem::apply(AudioSource& s) {
    if (!device_ || !s.voice_) return;
    alSourcef(s.voice_, AL_GAIN, s.effectiveGain());
    // A pitch of 0 or -1 is sent as 0.001, while pitch_ itself keeps the value it was given.
    alSourcef(s.voice_, AL_PITCH, std::max(s.pitch_, kMinDevicePitch));
    alSourcei(s.voice_, AL_LOOPING, s.loop_ ? AL_TRUE : AL_FALSE);
}

double AudioSystem::time(const AudioSource& s) const {
    if (!device_ || !s.voice_) return s.position_;
    ALfloat seconds = 0.f;
    alGetSourcef(s.voice_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSystem::releaseVoice(AudioSource& s) {
    if (device_ && s.voice_) device_->giveBack(s.voice_);
    s.voice_ = 0;
}

// Advances one source by a frame. Losing its clip ends playback at once; otherwise the voice, or
// without one the engine clock, decides when the sound is over.
void AudioSystem::update(AudioSource& s, float elapsed) {
    if (!s.playing_) return;
    if (!s.clip) {
        s.playing_ = false;
        releaseVoice(s);
        return;
    }
    if (s.voice_) {
        ALint state = AL_STOPPED;
        alGetSourcei(s.voice_, AL_SOURCE_STATE, &state);
        // A voice that stops by itself has reached the end of its clip. A paused voice reports a
        // state of its own and is not ended here.
        if (state == AL_STOPPED || state == AL_INITIAL) {
            s.playing_ = false;
            s.paused_ = false;
            s.position_ = 0.0;
            releaseVoice(s);
        } else {
            // Group volumes change without telling the sources routed to them, so the gain is sent
            // again on every update.
            apply(s);
        }
        return;
    }
    if (s.paused_) return;
    const double length = s.clip->length();
    // A frame of 0.02 s at pitch 1.5 moves the position by 0.03 s; at pitch 0 or below it stands
    // still.
    if (s.pitch_ > 0.f) s.position_ += static_cast<double>(elapsed) * s.pitch_;
    // Less than half a sample left is the end: frame deltas summed in float fall short by that much.
    if (s.position_ + 0.5 / s.clip->frequency() < length) return;
    if (s.loop_ && length > 0.0) {
        // Carries the overshoot into the next round: 2.03 s in a 2 s clip becomes 0.03, and fmod
        // copes with a frame longer than the clip. At 44100 Hz half a sample is about 0.000011 s,
        // so 1.99999 s already counts as the end; the difference is then negative and max makes it
        // 0.
        s.position_ = std::fmod(std::max(0.0, s.position_ - length), length);
    } else {
        s.playing_ = false;
        s.position_ = 0.0;
    }
}

void AudioSystem::pollEvents() {
    // Audio does not slow down with the game's time scale.
    const float elapsed = Time::unscaledDeltaTime();
    for (AudioSource* s : AudioSource::All()) update(*s, elapsed);
}

std::vector<float> AudioSystem::Render(int frames) {
    if (!device_ || !device_->render || frames <= 0) return {};
    // Two floats per frame, left and right: 100 frames give 200 values.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    device_->render(device_->device, out.data(), frames);
    return out;
}

} // namespace tw
