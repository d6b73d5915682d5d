// Text in web addresses: base64url and percent-encoding both ways, and what the readers refuse.

#include "platform/UrlText.h"

#include <gtest/gtest.h>

namespace ty {
namespace {

TEST(UrlText, Base64UrlRoundTripsEveryLengthAndByte) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        const std::string text = Base64UrlEncode(bytes);
        EXPECT_EQ(text.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        auto back = Base64UrlDecode(text);
        ASSERT_TRUE(back.ok()) << i << ": " << back.error();
        EXPECT_EQ(back.value(), bytes) << i;
        bytes.push_back(static_cast<char>(i * 37));
    }
}

TEST(UrlText, Base64UrlMatchesTheStandardsVectors) {
    // RFC 4648, section 10, in the URL alphabet and without padding.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64UrlEncode(bytes), text);
        EXPECT_EQ(Base64UrlDecode(text).value(), bytes);
    }
    EXPECT_EQ(Base64UrlDecode("Zm8=").value(), "fo") << "padding is accepted";
}

TEST(UrlText, Base64UrlRefusesWhatNoEncoderWrites) {
    // The other alphabet's characters, a space, lengths no encoding has, and last
    // characters that keep bits an encoder leaves zero ("fo" is "Zm8", never "Zm9").
    for (const char* bad : {"Zm9v+", "Zm9v/", "Zm 9", "Z", "Zm9vY", "Zh", "Zm9"}) {
        EXPECT_FALSE(Base64UrlDecode(bad).ok()) << bad;
    }
}

TEST(UrlText, PercentEncodingIsEncodeUriComponents) {
    EXPECT_EQ(PercentEncode("Garden track"), "Garden%20track");
    EXPECT_EQ(PercentEncode("a&b=c#d%e+f/g?h"), "a%26b%3Dc%23d%25e%2Bf%2Fg%3Fh");
    EXPECT_EQ(PercentEncode("-_.!~*'()"), "-_.!~*'()");
    EXPECT_EQ(PercentEncode("\xe5\xba\xad"), "%E5%BA%AD");  // a CJK character in UTF-8
    for (std::string text : {"", "Garden track", "a&b=c#d%e+f", "\xe5\xba\xad\xe5\x9c\x92"}) {
        EXPECT_EQ(PercentDecode(PercentEncode(text)).value(), text);
    }
    EXPECT_EQ(PercentDecode("a+b%2b").value(), "a+b+");
    for (const char* bad : {"%", "%4", "%G0", "abc%"}) EXPECT_FALSE(PercentDecode(bad).ok()) << bad;
}

}  // namespace
}  // namespace ty
