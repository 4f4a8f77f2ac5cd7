/*
 * Compares hex digests with fixed expected strings, for short, long and block-edge inputs, and
 * checks which strings count as a digest at all. The hash is reached through its string, byte
 * vector and pointer-with-length forms, which have to agree.
 */
#include "platform/io/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace tw {
namespace {

TEST(Sha256, GivesTheStandardTestVectorsInLowercaseHex) {
    struct Case {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        // Only the first 16 characters go into the failure message, otherwise the million-letter
        // case would flood it.
        EXPECT_EQ(sha256::Hex(c.input), c.digest) << c.input.substr(0, 16);
        std::vector<uint8_t> bytes(c.input.begin(), c.input.end());
        EXPECT_EQ(sha256::Hex(bytes), c.digest);
    }
}

// The padding takes one or two last blocks depending on the tail: lengths on each side of the 56- and 64-byte edges.
TEST(Sha256, PadsEveryTailLengthAtTheBlockEdges) {
    struct Case {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {56, "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {63, "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {64, "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {65, "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
        {119, "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {120, "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
    };
    // Padding adds one marker byte and an 8-byte length. So 55 bytes fill a block exactly (55 + 9
    // = 64), while 56 need a second one; likewise 119 + 9 = 128 fills two blocks and 120 spills
    // into a third.
    for (const Case& c : cases) EXPECT_EQ(sha256::Hex(std::string(c.length, 'x')), c.digest) << c.length;
    // A null pointer is valid with length zero and gives the digest of the empty string.
    EXPECT_EQ(sha256::Hex(nullptr, 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Sha256, TellsTheFormOfADigest) {
    const std::string good = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_TRUE(sha256::IsHexDigest(good));
    // Upper case is accepted here although Hex itself writes lower case.
    EXPECT_TRUE(sha256::IsHexDigest("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_FALSE(sha256::IsHexDigest(""));
    // One character short, then one too many: the length has to be exactly 64.
    EXPECT_FALSE(sha256::IsHexDigest(good.substr(1)));
    EXPECT_FALSE(sha256::IsHexDigest(good + "0"));
    // The first character is swapped, not added, so the length stays 64 and only the character can
    // be the reason for the refusal.
    EXPECT_FALSE(sha256::IsHexDigest("g" + good.substr(1)));
    EXPECT_FALSE(sha256::IsHexDigest(" " + good.substr(1)));
}

} // namespace
} // namespace tw
