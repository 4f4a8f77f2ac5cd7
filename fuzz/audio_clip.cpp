// Sound clips (.wav and .ogg inside sound packages): decoded to PCM and measured, as the sound manager does.
#include "FuzzSupport.h"

#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    auto clip = tw::AudioClip::FromBytes(data, size, "fuzz");
    if (!clip) return 0;
    long long sum = 0;
    for (int16_t s : clip->data()) sum += s;
    (void)sum;
    (void)clip->length();
    (void)clip->samples();
    return 0;
}
