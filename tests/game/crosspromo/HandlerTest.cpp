/*
 * Drives banner slots against a served ad list, stepping the runtime frame by frame. The fixture
 * offers two ads, animated id 7 and still id 8, with their images and replies to impressions and
 * clicks. Start brings up the manager, and a slot takes the ad its offset selects. The tests then
 * judge by the slot's fields, the requests counted and the log.
 */
#include "tests/game/crosspromo/PromoFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "game/crosspromo/IAS_Handler.h"

namespace {

using namespace PromoTest;

struct Slots : Fixture {
    Slots() {
        Serve(ListUrl, ListJson({{"1a", 7, 5, true, "com.zumbrel.anim", "a.png", "a_anim.png"},
                                 {"1b", 8, 5, true, "com.zumbrel.still", "b.png", ""}}));
        ServeImage("a_anim.png", Apng());
        ServeImage("b.png", Png(4, 4));
        Serve(Own + "/track/1/7", "");
        Serve(Own + "/track/1/8", "");
        // The last argument holds the reply back, so the tap test can look while the click is
        // still unanswered.
        Serve(Own + "/click/1/7", "", 200, 5);
    }
    IAS_Handler* Slot(int offset) {
        // Authored fields are in place before the slot is first enabled, as in a loaded scene.
        auto* go = rt.CreateGameObject("Slot " + std::to_string(offset));
        go->SetActive(false);
        go->AddComponent<Engine::RawImage>();
        auto* slot = go->AddComponent<IAS_Handler>();
        slot->adOffset = offset;
        go->SetActive(true);
        return slot;
    }
    // Both parts count: an empty slot has no texture name or is not fully opaque.
    bool Visible(IAS_Handler* slot) { return slot->selfImage->colour.a == 1 && !slot->selfImage->texture.empty(); }
};

TEST_F(Slots, ASlotFillsOnceItsImageIsLoadedAndReportsOneImpression) {
    IAS_Handler* early = Slot(0);
    EXPECT_FALSE(Visible(early));
    early->OnClick();  // no ad yet: nothing happens
    Start(60);
    EXPECT_TRUE(Visible(early));
    EXPECT_EQ(early->activeId, 7);
    // Made after loading, these two slots fill while being enabled, without another frame.
    IAS_Handler* twin = Slot(0);
    IAS_Handler* other = Slot(1);
    EXPECT_TRUE(Visible(twin));
    EXPECT_EQ(other->activeId, 8);
    rt.StepFrames(5);
    // Two slots show ad 7, yet its impression is reported once.
    EXPECT_EQ(net->CountOf(Own + "/track/1/7"), 1);
    EXPECT_EQ(net->CountOf(Own + "/track/1/8"), 1);
    EXPECT_TRUE(net->requests.size() > 0);
    EXPECT_EQ(net->CountOf(ImageUrl("b.png")), 1);
}

TEST_F(Slots, ATapReportsTheClickThenOpensTheLink) {
    Start(60);
    IAS_Handler* slot = Slot(0);
    slot->selfButton->Press();
    // The second press comes while the first click is pending and must not send another request.
    slot->selfButton->Press();
    rt.StepFrames(3);
    // The link waits for the click's reply: not open after 3 frames, open after 8.
    EXPECT_FALSE(Logged("IAS opening "));
    rt.StepFrames(5);
    EXPECT_EQ(net->CountOf(Own + "/click/1/7"), 1);
    EXPECT_TRUE(Logged("IAS opening https://play.google.com/store/apps/details?id=com.zumbrel.anim&hl=en"));
}

TEST_F(Slots, ForcedChangesAndResetsEmptyTheSlot) {
    IAS_Manager* m = Start(60);
    IAS_Handler* slot = Slot(0);
    ASSERT_EQ(slot->activeId, 7);
    IAS_Manager::RefreshBanners(IASAdSize::Square, true);
    EXPECT_EQ(slot->activeId, 8) << "a forced change takes the next ad at once";
    IAS_Manager::OnIASForceReset().Raise();
    EXPECT_FALSE(Visible(slot));
    EXPECT_EQ(slot->activeId, -1);
    EXPECT_TRUE(slot->activeUrl.empty());
    // The reset left no ad in the slot, so this tap must send nothing.
    slot->OnClick();
    rt.StepFrames(3);
    EXPECT_EQ(net->CountOf(Own + "/click/1/8"), 0);
    (void)m;
}

TEST_F(Slots, ASlotShownAgainAfterARefreshTakesTheNextAd) {
    Start(60);
    IAS_Handler* slot = Slot(0);
    int first = slot->activeId;
    slot->gameObject()->SetActive(false);
    // The refresh is not forced and the slot is disabled, so the new ad is taken when the slot is
    // enabled again.
    IAS_Manager::RefreshBanners(IASAdSize::Square, false);
    rt.StepFrames(10);
    slot->gameObject()->SetActive(true);
    EXPECT_NE(slot->activeId, first);
    EXPECT_TRUE(Visible(slot));
}

TEST_F(Slots, FramesPlayForTheirOwnTimesOnRealTime) {
    Start(60);
    IAS_Handler* slot = Slot(0);
    ASSERT_TRUE(rt.StepUntil([&] { return slot->isActiveTextureAnimated; }, 300));
    const auto* entry = IAS_Manager::instance()->TextureData(slot->activeAdTextureId);
    auto frameName = [&](int i) { return entry->animatedTextureFrames[size_t(i)].texture->name(); };
    // Game time stands still from here, so frames can advance on real time only.
    rt.clock().SetTimeScale(0);
    // Frames of 0.1, 0.1 and 0.5 s, sampled every 1/64 s of real time: a 0.1 s frame holds for 7 samples,
    // the 0.5 s one for 32.
    std::vector<int> shown;
    for (int step = 0; step < 120; ++step) {
        rt.Step(1.0 / 64);
        for (int i = 0; i < 3; ++i)
            if (slot->selfImage->texture == frameName(i)) shown.push_back(i);
    }
    // Every sample must match exactly one frame's texture name.
    ASSERT_EQ(shown.size(), 120u);
    std::vector<std::pair<int, int>> runs;  // frame, samples
    for (int frame : shown) {
        // Equal neighbours are merged into runs. The first run may have begun before sampling, so
        // its length is not checked; the next four need 7 + 32 + 7 + 7 = 53 samples.
        if (runs.empty() || runs.back().first != frame) runs.push_back({frame, 0});
        ++runs.back().second;
    }
    ASSERT_GE(runs.size(), 5u);
    EXPECT_EQ(runs[1], std::make_pair(1, 7));
    EXPECT_EQ(runs[2], std::make_pair(2, 32));
    EXPECT_EQ(runs[3], std::make_pair(0, 7));
    EXPECT_EQ(runs[4], std::make_pair(1, 7));
}

}  // namespace
