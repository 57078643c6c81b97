/*
 * Checks the colour, rectangle and box types through small tables of inputs and expected results.
 * The two shape types treat their edges differently: a Rect excludes its maximum edges, so
 * touching rectangles do not overlap, whereas a Bounds includes its faces, so touching boxes do
 * intersect. Colour arithmetic leaves values unclamped, and clamping happens when hex text is
 * written. Overlap and intersection are tested in both directions because the answer must not
 * depend on the order of the operands.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/math/Bounds.h"
#include "engine/math/Colour.h"
#include "engine/math/Rect.h"

using Engine::Bounds;
using Engine::Colour;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

namespace {

TEST(ColourTest, ParsesHex) {
    struct Case { const char* text; Colour expected; };
    // Six digits leave alpha at 1 and eight set it; digits may be in either case. Each pair is
    // divided by 255, so 80 becomes 128 / 255.
    const Case cases[] = {
        {"#FF0000", Colour::Red()},
        {"#00ff00", Colour::Green()},
        {"#0000FF80", {0, 0, 1, 128 / 255.0f}},
        {"#FFFFFF00", {1, 1, 1, 0}},
        {"#336699", {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
    };
    for (const Case& c : cases) {
        std::optional<Colour> parsed = Colour::FromHex(c.text);
        // ASSERT stops the test here, because reading an empty optional on the next line would be
        // undefined behaviour.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    // The list covers missing digits, a missing '#', five, seven and nine digits, a non-hex letter
    // and a leading space.
    for (const char* bad : {"", "#", "FF0000", "#FF000", "#FF00000", "#GG0000", "#FF0000FFF", " #FF0000"})
        EXPECT_FALSE(Colour::FromHex(bad).has_value()) << '"' << bad << '"';
}

TEST(ColourTest, WritesHexAndRoundTrips) {
    EXPECT_EQ(Colour::Red().ToHex(), "#FF0000");
    // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex. Alpha is written only on request.
    EXPECT_EQ(Colour(0, 0, 1, 0.5f).ToHex(true), "#0000FF80");
    EXPECT_EQ(Colour(2, -1, 0.5f).ToHex(), "#FF0080");  // clamped, rounded
    // The samples are upper case because ToHex writes upper-case digits.
    for (const char* text : {"#336699", "#ABCDEF", "#000000"}) EXPECT_EQ(Colour::FromHex(text)->ToHex(), text);
    EXPECT_EQ(Colour::FromHex("#12345678")->ToHex(true), "#12345678");
}

TEST(ColourTest, ArithmeticAndLerp) {
    EXPECT_EQ(Colour(0.5f, 0.5f, 0.5f, 1) * Colour(1, 0, 0.5f, 0.5f), Colour(0.5f, 0, 0.25f, 0.5f));
    // Sums are not clamped, and alpha adds up as well: 1 + 1 = 2.
    EXPECT_EQ(Colour::Red() + Colour::Blue(), Colour(1, 0, 1, 2));
    EXPECT_EQ(Colour::White() * 0.5f, Colour(0.5f, 0.5f, 0.5f, 0.5f));
    // Both ends are opaque, so alpha stays 1 while the other channels meet at 0.5.
    EXPECT_EQ(Colour::Lerp(Colour::Black(), Colour::White(), 0.5f), Colour::Grey());
    EXPECT_EQ(Colour::Lerp(Colour::Black(), Colour::White(), 3.0f), Colour::White());
    EXPECT_EQ(Colour::Clear().a, 0.0f);
    EXPECT_EQ(Colour().a, 1.0f);
    std::ostringstream os;
    os << Colour(1, 0.5f, 0, 1);
    EXPECT_EQ(os.str(), "RGBA(1, 0.5, 0, 1)");
}

TEST(RectTest, EdgesContainsAndOverlaps) {
    // The fields are the minimum corner and the size, so the maximum corner is (10 + 30, 20 + 40)
    // = (40, 60).
    Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.xMin(), 10);
    EXPECT_EQ(r.xMax(), 40);
    EXPECT_EQ(r.yMin(), 20);
    EXPECT_EQ(r.yMax(), 60);
    EXPECT_EQ(r.center(), Vector2(25, 40));
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);

    struct PointCase { Vector2 p; bool inside; };
    // Points on the minimum edges are inside and points on the maximum edges are outside, so two
    // rectangles sharing an edge never both contain a point on it.
    const PointCase points[] = {{{10, 20}, true}, {{25, 40}, true}, {{40, 40}, false},
                                {{25, 60}, false}, {{9.9f, 40}, false}, {{39.9f, 59.9f}, true}};
    for (const PointCase& c : points) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;

    struct OverlapCase { Rect other; bool overlaps; };
    // The rectangle starting at x = 40 and the one ending at x = 10 merely touch r, so neither
    // overlaps.
    const OverlapCase others[] = {{{0, 0, 15, 25}, true},  {{40, 20, 5, 5}, false},  {{15, 25, 1, 1}, true},
                                  {{0, 0, 100, 100}, true}, {{0, 0, 10, 100}, false}, {{-5, 30, 10, 1}, false}};
    for (const OverlapCase& c : others) {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other;
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << c.other;
    }

    Rect moved = r;
    // Moving the minimum edge keeps the maximum edge in place, so the width grows from 30 to 40.
    moved.SetXMin(0);
    EXPECT_EQ(moved.xMax(), 40);
    EXPECT_EQ(moved.width, 40);
}

TEST(BoundsTest, MinMaxContainsAndClosestPoint) {
    // The second vector holds half sizes: z runs from 3 - 2 = 1 to 3 + 2 = 5. FromCenterSize takes
    // the full size instead.
    Bounds b{{1, 2, 3}, {1, 1, 2}};
    EXPECT_EQ(b.min(), Vector3(0, 1, 1));
    EXPECT_EQ(b.max(), Vector3(2, 3, 5));
    EXPECT_EQ(b.size(), Vector3(2, 2, 4));
    EXPECT_EQ(Bounds::FromCenterSize({1, 2, 3}, {2, 2, 4}), b);
    EXPECT_EQ(Bounds::FromMinMax({0, 1, 1}, {2, 3, 5}), b);

    struct Case { Vector3 p; bool inside; Vector3 closest; };
    const Case cases[] = {
        {{1, 2, 3}, true, {1, 2, 3}},
        {{2, 3, 5}, true, {2, 3, 5}},  // faces count as inside
        {{5, 2, 3}, false, {2, 2, 3}},
        {{-1, -1, -1}, false, {0, 1, 1}},
        {{1, 10, 4}, false, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Contains(c.p), c.inside) << c.p;
        // The closest point clamps each axis separately, so a point inside comes back unchanged.
        EXPECT_EQ(b.ClosestPoint(c.p), c.closest) << c.p;
    }
    EXPECT_FLOAT_EQ(b.SqrDistance({5, 2, 3}), 9.0f);
}

TEST(BoundsTest, EncapsulateAndIntersects) {
    Bounds b{{0, 0, 0}, {1, 1, 1}};
    // The box grows on the near side only: x goes from [-1, 1] to [-1, 3], which moves the centre
    // to 1.
    b.Encapsulate(Vector3{3, 0, 0});
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    b.Encapsulate(Bounds{{0, 5, 0}, {1, 1, 1}});
    EXPECT_EQ(b.max(), Vector3(3, 6, 1));
    b.Encapsulate(Vector3{0, 0, 0});  // already inside: unchanged
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));

    Bounds unit{{0, 0, 0}, {1, 1, 1}};
    struct Case { Bounds other; bool hit; };
    // The boxes meet when the centre distance is at most the sum of the half sizes on every axis:
    // 2 passes and 2.01 fails. In the last row y alone separates them.
    const Case cases[] = {{{{1.5f, 0, 0}, {1, 1, 1}}, true},
                          {{{2, 0, 0}, {1, 1, 1}}, true},  // touching faces
                          {{{2.01f, 0, 0}, {1, 1, 1}}, false},
                          {{{0, 0, 0}, {0.1f, 0.1f, 0.1f}}, true},
                          {{{0, -3, 0}, {5, 1, 5}}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(unit.Intersects(c.other), c.hit) << c.other;
        EXPECT_EQ(c.other.Intersects(unit), c.hit) << c.other;
    }
}

}  // namespace
