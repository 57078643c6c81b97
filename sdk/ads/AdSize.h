#pragma once
// A banner size in density-independent pixels: the SDK's standard sizes, custom sizes and adaptive ones.
#include <string>

namespace Sdk::Ads {

class AdSize {
public:
    enum class Type { Standard, Custom, SmartBanner, AnchoredAdaptive };
    // Width of a size that spans the screen; height of a size the SDK picks from the screen.
    static constexpr int FullWidth = -1;
    static constexpr int AutoHeight = -2;

    AdSize(int width, int height) : AdSize(width, height, Type::Custom) {}

    static AdSize Banner() { return {320, 50, Type::Standard}; }
    static AdSize Leaderboard() { return {728, 90, Type::Standard}; }
    static AdSize MediumRectangle() { return {300, 250, Type::Standard}; }
    static AdSize IABBanner() { return {468, 60, Type::Standard}; }
    static AdSize SmartBanner() { return {FullWidth, AutoHeight, Type::SmartBanner}; }
    // Anchored adaptive banner of that width (FullWidth for the whole screen): a fixed height chosen for
    // the width, 50 dp for the full width.
    static AdSize AnchoredAdaptive(int width);

    int Width() const { return width; }
    int Height() const { return height; }
    Type AdType() const { return type; }
    // Sizes are equal when made from the same width and height.
    bool operator==(const AdSize& other) const { return width == other.width && height == other.height; }
    // "320x50"; "FULL_WIDTHxAUTO_HEIGHT" for the smart banner.
    std::string ToString() const;

private:
    AdSize(int width, int height, Type type) : width(width), height(height), type(type) {}
    int width;
    int height;
    Type type;
};

}  // namespace Sdk::Ads
