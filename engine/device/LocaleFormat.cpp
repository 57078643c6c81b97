/*
 * Formats numbers without decimals, as plain grouped numbers or as percentages, for four built-in
 * locales. The constructor picks the separators and group sizes; FormatN0 and FormatP0 both go
 * through FormatWhole, which rounds with RoundedDigits and then inserts the separators. Rounding
 * works on decimal text and on the magnitude only, so halves go away from zero, and the sign is
 * returned separately for the callers to put in front.
 */
#include "engine/device/LocaleFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Engine {
namespace {

const char* const narrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F
const char* const noBreakSpace = "\xC2\xA0";            // U+00A0

// "de_DE.UTF-8" becomes "de-DE".
std::string Normalise(std::string tag) {
    for (char& c : tag)
        if (c == '_') c = '-';
    return tag.substr(0, tag.find_first_of(".@"));
}

// Rounds |value| x 10^shift to a whole number on its shortest decimal digits, so 0.145 in
// percent gives 15 as written rather than 14 from the binary product.
std::string RoundedDigits(double magnitude, int shift) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    size_t e = text.find('e');
    if (e == std::string::npos) return "0";
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    // Moving the exponent multiplies without touching the digits: 0.145 is 1.45e-01, and a shift
    // of 2 leaves digits "145" with two whole ones, "14", and a 5 that rounds up to 15.
    int exponent = std::atoi(text.c_str() + e + 1) + shift;
    int wholeDigits = exponent + 1;
    // With no whole digits the first digit decides: 0.5 gives 1 and 0.4 gives 0. Anything smaller
    // than 0.1 is 0.
    if (wholeDigits <= 0) return wholeDigits == 0 && digits[0] >= '5' ? "1" : "0";

    std::string whole = digits.substr(0, std::min<size_t>(digits.size(), static_cast<size_t>(wholeDigits)));
    // Shortest digits drop trailing zeros: 1200 arrives as "12" and is padded back to four places.
    whole.append(static_cast<size_t>(wholeDigits) - whole.size(), '0');
    bool roundUp = digits.size() > static_cast<size_t>(wholeDigits) && digits[wholeDigits] >= '5';
    if (roundUp) {
        int i = static_cast<int>(whole.size()) - 1;
        // Nines turn to zeros as the carry moves left; 99.5 goes from "99" to "00" and gains a
        // leading 1.
        for (; i >= 0 && whole[i] == '9'; --i) whole[i] = '0';
        if (i < 0) whole.insert(whole.begin(), '1');
        else ++whole[i];
    }
    // Zero with a shift of 2 is padded to "000", which must come out as a single "0".
    size_t firstNonZero = whole.find_first_not_of('0');
    return firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
}

std::string Language(const std::string& locale) {
    std::string tag = Normalise(locale);
    return tag.substr(0, tag.find('-'));
}

}  // namespace

bool LocaleFormat::Knows(const std::string& locale) {
    std::string language = Language(locale);
    return language == "en" || language == "de" || language == "fr" || language == "hi";
}

// The language alone is enough, so "de_AT" gets the de-DE rules; unknown languages fall back to
// en-US.
LocaleFormat::LocaleFormat(const std::string& locale) {
    std::string tag = Normalise(locale);
    std::string language = Language(locale);
    if (tag == "de-DE" || language == "de") {
        name = "de-DE";
        groupSeparator = ".";
        groupSizes = {3};
        percentPrefix = noBreakSpace;
    } else if (tag == "fr-FR" || language == "fr") {
        name = "fr-FR";
        groupSeparator = narrowNoBreakSpace;
        groupSizes = {3};
        percentPrefix = noBreakSpace;
    } else if (tag == "hi-IN" || language == "hi") {
        name = "hi-IN";
        groupSeparator = ",";
        // Three digits, then twos: 1234567 becomes 12,34,567.
        groupSizes = {3, 2};
    } else {
        name = "en-US";
        groupSeparator = ",";
        groupSizes = {3};
    }
}

std::string LocaleFormat::FormatWhole(double value, int decimalShift, bool& negative) const {
    negative = false;
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) {
        negative = value < 0;
        return "\xE2\x88\x9E";  // infinity sign
    }
    std::string digits = RoundedDigits(std::fabs(value), decimalShift);
    // Decided after rounding, so -0.4 prints as "0" and not "-0".
    negative = value < 0 && digits != "0";

    std::string grouped;
    size_t groupIndex = 0;
    int left = static_cast<int>(digits.size());
    std::vector<std::string> pieces;
    while (left > 0) {
        // The last group size repeats for all remaining digits.
        int size = groupSizes[std::min(groupIndex, groupSizes.size() - 1)];
        int start = std::max(0, left - size);
        pieces.push_back(digits.substr(static_cast<size_t>(start), static_cast<size_t>(left - start)));
        left = start;
        ++groupIndex;
    }
    // The pieces were cut from the right, so they are joined in reverse.
    for (size_t i = pieces.size(); i-- > 0;) {
        grouped += pieces[i];
        if (i > 0) grouped += groupSeparator;
    }
    return grouped;
}

std::string LocaleFormat::FormatN0(double value) const {
    bool negative;
    std::string number = FormatWhole(value, 0, negative);
    return negative ? "-" + number : number;
}

std::string LocaleFormat::FormatP0(double value) const {
    bool negative;
    // The shift of 2 turns a fraction into percent, so 0.145 shows as 15.
    std::string number = FormatWhole(value, 2, negative);
    return (negative ? "-" : "") + number + percentPrefix + "%";
}

}  // namespace Engine
