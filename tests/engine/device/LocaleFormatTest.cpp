/*
 * Checks how LocaleFormat writes whole numbers and percentages as text for a given locale. The
 * language part of the locale picks the separators and grouping, and a language without a format
 * of its own falls back to the en-US style. Knows lets a caller find out beforehand whether that
 * fallback would be used.
 */
#include <gtest/gtest.h>

#include "engine/device/LocaleFormat.h"

using namespace Engine;

namespace {

// The UTF-8 bytes of the narrow no-break space. It is a separate literal joined to its neighbours
// because a hex escape takes in every hex digit after it: written in one literal, the digits of
// "500" would become part of the last escape.
#define NNBSP "\xE2\x80\xAF"
#define NBSP "\xC2\xA0"

TEST(LocaleFormat, WholeNumbers) {
    struct Case {
        const char* locale;
        double value;
        const char* text;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, and a result of zero loses
    // its minus sign. Rounding comes before grouping: 999.5 becomes 1000 and then gains a
    // separator. Hindi groups the last three digits and then pairs, so 12345678 reads 1,23,45,678.
    const Case cases[] = {
        {"en-US", 12500, "12,500"},
        {"en-US", 0, "0"},
        {"en-US", 999, "999"},
        {"en-US", 1000, "1,000"},
        {"en-US", 1234567.5, "1,234,568"},
        {"en-US", 2.5, "3"},
        {"en-US", 0.5, "1"},
        {"en-US", 0.49, "0"},
        {"en-US", -2.5, "-3"},
        {"en-US", -0.4, "0"},
        {"en-US", 999.5, "1,000"},
        {"en-US", -12500, "-12,500"},
        {"de-DE", 12500, "12.500"},
        {"de-DE", 1234567, "1.234.567"},
        {"fr-FR", 12500, "12" NNBSP "500"},
        {"fr-FR", 1234567, "1" NNBSP "234" NNBSP "567"},
        {"hi-IN", 112500, "1,12,500"},
        {"hi-IN", 12345678, "1,23,45,678"},
        {"hi-IN", 999, "999"},
        {"hi-IN", 1000, "1,000"},
        {"hi-IN", 125000, "1,25,000"},
        {"hi-IN", -125000.5, "-1,25,001"},
        {"de-DE", -2.5, "-3"},
        {"de_AT.UTF-8", 12500, "12.500"},
        {"ja-JP", 12500, "12,500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.value));
        EXPECT_EQ(LocaleFormat(c.locale).FormatN0(c.value), c.text);
    }
}

TEST(LocaleFormat, Percentages) {
    struct Case {
        const char* locale;
        double value;
        const char* text;
    };
    // 0.145 is stored slightly low, so multiplying by 100 in double lands just under 14.5 and
    // plain rounding would give 14. The expected 15% needs rounding that makes up for this.
    const Case cases[] = {
        {"en-US", 0.5, "50%"},
        {"en-US", 0.125, "13%"},
        {"en-US", 0.145, "15%"},
        {"en-US", 0.004, "0%"},
        {"en-US", 0.005, "1%"},
        {"en-US", 1, "100%"},
        {"en-US", 125, "12,500%"},
        {"en-US", -0.5, "-50%"},
        {"en-US", 0.2, "20%"},
        {"en-US", -0.005, "-1%"},
        {"de-DE", 0.2, "20" NBSP "%"},
        {"de-DE", 0.5, "50" NBSP "%"},
        {"de-DE", 125, "12.500" NBSP "%"},
        {"fr-FR", 125, "12" NNBSP "500" NBSP "%"},
        {"hi-IN", 1125, "1,12,500%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.value));
        EXPECT_EQ(LocaleFormat(c.locale).FormatP0(c.value), c.text);
    }
}

TEST(LocaleFormat, NamesTheLocaleItFormatsAs) {
    // The region is replaced by that of the format in use, so Name tells what is applied, not what
    // was asked for.
    EXPECT_EQ(LocaleFormat("fr_CA").Name(), "fr-FR");
    EXPECT_EQ(LocaleFormat("").Name(), "en-US");
    EXPECT_EQ(LocaleFormat("hi-IN").Name(), "hi-IN");
}

TEST(LocaleFormat, KnowsTheLanguagesItHasFormatsFor) {
    for (const char* known : {"en-US", "en-GB", "de_AT.UTF-8", "fr-FR", "hi-IN"}) EXPECT_TRUE(LocaleFormat::Knows(known)) << known;
    for (const char* unknown : {"ja-JP", "xx", ""}) EXPECT_FALSE(LocaleFormat::Knows(unknown)) << unknown;
}

}  // namespace
