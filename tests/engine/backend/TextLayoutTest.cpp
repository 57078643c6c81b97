/*
 * Lays out text with a real font and checks the resulting glyph quads for wrapping, alignment,
 * clipping, size and colour. Exact glyph shapes are not relied on: helpers reduce the quads to a
 * count of lines or one bounding box, compared with some slack. The fixture needs DejaVu Sans at a
 * fixed system path and fails at once without a usable atlas. Vertical positions grow upwards, so
 * the first line has the largest y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/backend/FontAtlas.h"
#include "engine/backend/TextLayout.h"

using namespace Engine;

namespace {

// Does not check that the file opened: a missing one gives an empty string, and the fixture's
// assertion on the atlas names the font package to install.
std::shared_ptr<const std::string> DejaVu() {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return std::make_shared<const std::string>(s.str());
}

struct TextLayoutTest : ::testing::Test {
    void SetUp() override {
        std::string error;
        atlas = FontAtlas::Create(DejaVu(), 20, error);
        ASSERT_TRUE(atlas) << "DejaVu Sans (fonts-dejavu-core): " << error;
    }
    // One atlas made at size 20 serves every request by scaling, so size 40 gets scale 2; bold and
    // italic are ignored. The atlas is read when the function is called, so SetUp may fill it
    // later.
    TextLayout::FaceSource faces = [this](bool, bool, float size) { return TextLayout::Face{atlas.get(), size / 20.0f}; };
    std::unique_ptr<FontAtlas> atlas;

    // Makes a single-run item. Wrapping and vertical clipping keep their defaults, which tests
    // switch off where needed.
    UIDrawItem Item(const std::string& text, Rect rect, TextAnchor alignment, float size = 20) {
        UIDrawItem item;
        item.kind = UIDrawItem::Kind::Text;
        item.rect = rect;
        item.alignment = alignment;
        item.fontSize = size;
        UITextRun run;
        run.text = text;
        run.size = size;
        item.runs.push_back(run);
        return item;
    }
    // Distinct baselines (glyph bottoms vary, so lines are told apart by clustering quad tops).
    static int Lines(const std::vector<TextQuad>& quads) {
        std::vector<float> tops;
        for (const TextQuad& q : quads) tops.push_back(q.max.y);
        std::sort(tops.begin(), tops.end());
        int lines = tops.empty() ? 0 : 1;
        // Sorted tops more than 10 apart begin a new line. Tops of 76, 96 and 100 have gaps of 20
        // and 4, so they count as two lines; glyphs of differing height on one line stay together.
        // The limit suits text of about size 20.
        for (size_t i = 1; i < tops.size(); ++i)
            if (tops[i] - tops[i - 1] > 10) ++lines;
        return lines;
    }
    static Rect Box(const std::vector<TextQuad>& quads) {
        // Starts inside out so that the first quad replaces all four limits. Without quads the box
        // stays inverted.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const TextQuad& q : quads) {
            x0 = std::min(x0, q.min.x);
            y0 = std::min(y0, q.min.y);
            x1 = std::max(x1, q.max.x);
            y1 = std::max(y1, q.max.y);
        }
        return Rect::MinMaxRect(x0, y0, x1, y1);
    }
};

TEST_F(TextLayoutTest, WrapsAtWordsAndBreaksAtNewlines) {
    auto one = TextLayout::Build(Item("alpha beta gamma", {0, 0, 1000, 200}, TextAnchor::UpperLeft), faces);
    EXPECT_EQ(Lines(one), 1);
    EXPECT_EQ(one.size(), 14u) << "spaces draw nothing";

    // At 80 wide each word fits by itself but no two fit together.
    UIDrawItem narrow = Item("alpha beta gamma", {0, 0, 80, 200}, TextAnchor::UpperLeft);
    auto wrapped = TextLayout::Build(narrow, faces);
    EXPECT_EQ(Lines(wrapped), 3);
    EXPECT_LE(Box(wrapped).xMax(), 80.5f);
    narrow.wrap = false;
    EXPECT_EQ(Lines(TextLayout::Build(narrow, faces)), 1) << "overflow keeps one line";

    // Three rather than four, because the empty line draws no quads to count.
    EXPECT_EQ(Lines(TextLayout::Build(Item("a\nb\n\nc", {0, 0, 1000, 400}, TextAnchor::UpperLeft), faces)), 3);
    // A word longer than the line is cut where it overflows rather than lost.
    auto longWord = TextLayout::Build(Item("wwwwwwwwwwww", {0, 0, 60, 400}, TextAnchor::UpperLeft), faces);
    EXPECT_EQ(longWord.size(), 12u);
    EXPECT_GE(Lines(longWord), 2);
}

TEST_F(TextLayoutTest, AlignsInsideTheRectangle) {
    // Spans 100 to 500 across and 50 to 150 up, with its centre at (300, 100).
    Rect r{100, 50, 400, 100};
    struct Case {
        TextAnchor anchor;
        float expectX;  // left, centre or right edge of the ink
        int column;
        int row;
    };
    for (Case c : {Case{TextAnchor::UpperLeft, 100, 0, 0}, Case{TextAnchor::MiddleCenter, 300, 1, 1},
                   Case{TextAnchor::LowerRight, 500, 2, 2}}) {
        Rect ink = Box(TextLayout::Build(Item("Hello", r, c.anchor), faces));
        // Measures the edge that the anchor pins; the other edge depends on the width of the word.
        float x = c.column == 0 ? ink.xMin() : c.column == 1 ? ink.center().x : ink.xMax();
        EXPECT_NEAR(x, c.expectX, 3) << static_cast<int>(c.anchor);
        if (c.row == 0) {
            EXPECT_NEAR(ink.yMax(), r.yMax() - 5, 6);
        } else if (c.row == 1) {
            EXPECT_NEAR(ink.center().y, r.center().y + 2, 6);
        } else {
            // "Hello" has no descenders, so its ink may sit above the bottom edge; only falling
            // below it is wrong.
            EXPECT_GT(ink.yMin(), r.yMin() - 1);
        }
    }
}

TEST_F(TextLayoutTest, TruncatesLinesBelowTheRectangleUnlessOverflowing) {
    // Two lines of size 20 fit in a height of 50, and a third does not.
    UIDrawItem item = Item("1\n2\n3\n4\n5", {0, 0, 200, 50}, TextAnchor::UpperLeft);
    EXPECT_EQ(Lines(TextLayout::Build(item, faces)), 2);
    item.clipVertical = false;
    EXPECT_EQ(Lines(TextLayout::Build(item, faces)), 5);
}

TEST_F(TextLayoutTest, RunsKeepTheirSizeAndColour) {
    UIDrawItem item = Item("ab", {0, 0, 1000, 200}, TextAnchor::LowerLeft);
    UITextRun big = item.runs.front();
    big.size = 40;
    big.colour = Colour::Red();
    item.runs.push_back(big);
    auto quads = TextLayout::Build(item, faces);
    ASSERT_EQ(quads.size(), 4u);
    // Quads follow run order, so 0 and 2 are the same letter "a" at sizes 20 and 40. The slack
    // allows for rounding to pixels.
    float small = quads[0].max.y - quads[0].min.y, large = quads[2].max.y - quads[2].min.y;
    EXPECT_NEAR(large / small, 2, 0.15f);
    EXPECT_EQ(quads[0].colour, Colour::White());
    EXPECT_EQ(quads[3].colour, Colour::Red());
    EXPECT_NEAR(TextLayout::Measure({big}, faces), 2 * TextLayout::Measure({item.runs.front()}, faces), 1);
}

}  // namespace
