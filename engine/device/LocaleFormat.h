#pragma once
// Number formats of a locale: grouped whole numbers ("N0") and whole percentages ("P0").
#include <string>
#include <vector>

namespace Engine {

class LocaleFormat {
public:
    // Knows en-US, de-DE, fr-FR and hi-IN, matched by full tag and then by language
    // ("de_AT" formats as de-DE); anything else formats as en-US.
    explicit LocaleFormat(const std::string& locale);
    // Whether the tag names one of the known formats rather than falling back to en-US.
    static bool Knows(const std::string& locale);

    // Rounded half away from zero, with group separators and no decimals.
    std::string FormatN0(double value) const;
    // The value times 100, rounded the same way, with the locale's percent pattern.
    std::string FormatP0(double value) const;

    const std::string& Name() const { return name; }

private:
    std::string FormatWhole(double value, int decimalShift, bool& negative) const;

    std::string name;
    std::string groupSeparator;
    std::vector<int> groupSizes;  // from the right; the last size repeats
    std::string percentPrefix;    // between the number and the percent sign
};

}  // namespace Engine
