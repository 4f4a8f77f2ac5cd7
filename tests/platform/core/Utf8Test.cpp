/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, both for valid text and for broken
 * input, which must give U+FFFD instead of failing.
 */
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(Utf8Test, CodePointsRoundTripAndBadBytesBecomeReplacements) {
    EXPECT_EQ(DecodeUtf8("aé€😀"), (std::u32string{U'a', U'é', U'€', U'😀'}));
    EXPECT_EQ(EncodeUtf8(U"aé€😀"), "aé€😀");
    // The literal is split because "\xffb" would be read as one hex escape. The cut-off sequence
    // e2 82 gives two replacements, one for each byte.
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b\xe2\x82"),
              (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, 0xFFFD}));
}

TEST(Utf8Test, JavaStringsConvertBothWays) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    };
    // The pair D83D DE00 stands for 0x10000 + (0x3D << 10) + 0x200 = U+1F600, a single code point
    // of four bytes in UTF-8.
    const Case cases[] = {
        {"ascii", u"ad_ready", "ad_ready"},
        {"two- and three-byte", u"é€", "é€"},
        {"a surrogate pair", u"\xD83D\xDE00", "😀"},
        {"empty", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf8Test, UnpairedSurrogatesAndBadBytesBecomeReplacements) {
    const std::u16string lonelyHigh{u'a', char16_t(0xD83D), u'b'};
    const std::u16string lonelyLow{char16_t(0xDE00)};
    // EF BF BD is U+FFFD in UTF-8. The b after the lone high half must survive and not be
    // swallowed as its partner.
    EXPECT_EQ(Utf16ToUtf8(lonelyHigh), "a\xEF\xBF\xBD"
                                       "b");
    EXPECT_EQ(Utf16ToUtf8(lonelyLow), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToUtf16("x\xff"), (std::u16string{u'x', char16_t(0xFFFD)}));
}

} // namespace
} // namespace tw
