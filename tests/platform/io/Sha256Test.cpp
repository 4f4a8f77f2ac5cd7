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
        EXPECT_EQ(sha256::Hex(c.input), c.digest) << c.input.substr(0, 16);
        std::vector<uint8_t> bytes(c.input.begin(), c.input.end());
        EXPECT_EQ(sha256::Hex(bytes), c.digest);
    }
}

TEST(Sha256, TellsTheFormOfADigest) {
    const std::string good = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_TRUE(sha256::IsHexDigest(good));
    EXPECT_TRUE(sha256::IsHexDigest("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_FALSE(sha256::IsHexDigest(""));
    EXPECT_FALSE(sha256::IsHexDigest(good.substr(1)));
    EXPECT_FALSE(sha256::IsHexDigest(good + "0"));
    EXPECT_FALSE(sha256::IsHexDigest("g" + good.substr(1)));
    EXPECT_FALSE(sha256::IsHexDigest(" " + good.substr(1)));
}

} // namespace
} // namespace tw
