#include "tests/game/crosspromo/PromoFixture.h"

#include <fstream>

#include "engine/io/Files.h"
#include "game/crosspromo/IASFileNames.h"

namespace {

using namespace PromoTest;

// One run of the game on a data folder: its own runtime, stand-in network and manager. What the settings
// store held at the end carries over to the next run.
struct GameRun {
    Engine::Runtime rt{Options()};
    Engine::FakeTransport* net = nullptr;
    IAS_Manager* m = nullptr;

    // Order matters here: the data folder, stored settings and network answers are all in place
    // before the manager component exists, so its start finds them. Sixty frames cover the list
    // and the images, which are answered one and two frames after being asked for.
    GameRun(const std::filesystem::path& folder, const std::string& cache, const std::string& list,
        const std::map<std::string, std::string>& images) {
        rt.folders().SetDataFolder(folder);
        rt.device<Engine::DeviceInfo>().identifier = "com.zumbrel.aerodrome";
        // An empty string leaves the key unset, which makes this a first launch instead of one
        // with an empty stored value.
        if (!cache.empty()) rt.settings().SetString("IASAdvertData", cache);
        auto fake = std::make_unique<Engine::FakeTransport>();
        // The raw pointer is taken before ownership moves to the network system below. It stays
        // usable for counting requests as long as this run's runtime lives.
        net = fake.get();
        fake->SetAnswer(ListUrl, {Engine::WebResult::Success, 200, list, "", 1});
        // Answers are keyed by the full link, query included, so "c.png?v=2" matches only a
        // request that keeps its "?v=2".
        for (const auto& [file, bytes] : images) fake->SetAnswer(ImageUrl(file), {Engine::WebResult::Success, 200, bytes, "", 2});
        rt.System<Engine::NetSystem>().SetTransport(std::move(fake));
        rt.CreateScene("main");
        m = rt.CreateGameObject("IAS")->AddComponent<IAS_Manager>();
        m->ownServerBaseUrl = Own;
        m->advancedLogging = true;
        // Called directly, this skips the twenty-frame wait that follows the store's own notice.
        // The server address must be set before it, because the list link is built from it.
        m->StoreInitializeFinished(StoreKind::GooglePlay);
        rt.StepFrames(60);
    }
    std::string Cache() {
        // True writes at once; false would only start the frame count for a later save, and the
        // read on the next line would come too early.
        m->SaveIASData(true);
        return rt.settings().GetString("IASAdvertData");
    }
    // The starting position is randomised on a first launch, so an ad's offset can't be known from
    // its letter and has to be searched for. Four offsets cover the four ads of the list; -1 means
    // the letter was not met.
    int Offset(char letter) {
        for (int o = 0; o < 4; ++o)
            if (m->GetSlotChar(IASAdSize::Square, o) == char16_t(letter)) return o;
        return -1;
    }
    const IAS_Manager::AdData* Ad(char letter) { return m->GetAdDataByChar(IASAdSize::Square, char16_t(letter)); }
    // Asks for the animation of that ad as a slot does and waits for it.
    int Animate(char letter) {
        // -1 stands for "no notice yet". Zero can't be used for that, because it is a real result:
        // an animation that failed to build also reports ready, with no frames.
        int frames = -1;
        int id = Ad(letter)->adTextureId;
        // The notice is shared by all ads and carries a texture id, so notices for other ads are
        // filtered out.
        auto token = IAS_Manager::OnAnimatedTexturesReady().Subscribe([&](int ready) {
            if (ready == id) frames = m->TextureData(id)->animationFrames;
        });
        m->LoadAnimatedTextures(id, IASAdSize::Square, Offset(letter));
        // Gives up after 200 frames; the caller then gets -1 and its comparison fails instead of
        // the test hanging.
        rt.StepUntil([&] { return frames >= 0; }, 200);
        // The handler refers to locals of this method, so it must be gone before they are.
        IAS_Manager::OnAnimatedTexturesReady().Unsubscribe(token);
        return frames;
    }
};

struct ImageRun : ::testing::Test {
    // Shared by all runs of one test, which is how a later run finds the files of an earlier one.
    // Each test gets a new folder.
    TestSupport::TempFolder data;
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    // Fields are slot id, ad id, update time, active flag, package, still image and animated
    // image. In "1a" the digit is the shape and the letter the ad.
    const std::string list = ListJson({{"1a", 1, 5, true, "com.zumbrel.pot", "a.png", ""},
                                       {"1b", 2, 5, true, "com.zumbrel.anim", "b.png", "b_anim.png"},
                                       {"1c", 3, 5, true, "com.zumbrel.wide", "c.png?v=2", ""},
                                       {"1d", 4, 5, true, "com.zumbrel.jpeg", "d.jpg", ""}});
    std::map<std::string, std::string> images;
    ImageRun() {
        Engine::Log::SetStderrEnabled(false);
        images["a.png"] = Png(4, 4);
        // No "b.png" is served: an ad with an animated image loads that file alone, and its still
        // texture comes from there too.
        images["b_anim.png"] = Apng();
        // 300 by 250 is no power of two on either side, unlike 4 by 4 and 16 by 16. That is what
        // keeps this image out of the disk cache.
        images["c.png?v=2"] = Png(300, 250);
        images["d.jpg"] = Png(16, 16);  // the decoder goes by the bytes
    }
    ~ImageRun() override {
        // The switch is global to the process, so it has to be put back for the tests that follow.
        Engine::Log::SetStderrEnabled(true);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(data / name); }
};

TEST_F(ImageRun, PowerOfTwoAndAnimatedImagesAreCachedOthersFetchedEachRun) {
    std::string cache;
    {
        GameRun first(data.Path(), "", list, images);
        for (char c : std::string("abcd")) {
            ASSERT_TRUE(first.Ad(c)) << c;
            EXPECT_TRUE(first.Ad(c)->isTextureReady) << c;
        }
        for (const auto& [file, bytes] : images) EXPECT_EQ(first.net->CountOf(ImageUrl(file)), 1) << file;
        // Only power-of-two sizes are compressed: 4 by 4 is, 300 by 250 isn't.
        EXPECT_TRUE(first.m->TextureData(first.Ad('a')->adTextureId)->staticTexture->isCompressed());
        EXPECT_FALSE(first.m->TextureData(first.Ad('c')->adTextureId)->staticTexture->isCompressed());
        // Taken inside the block, so the first run is fully destroyed before the second one opens
        // the same folder.
        cache = first.Cache();
    }
    EXPECT_TRUE(Exists("IAS_1a.png"));
    EXPECT_TRUE(Exists("IAS_1b_animated.png"));
    // The name has no "?v=2" because the extension of a link stops at the question mark. This is
    // the name the file would have had if it were stored.
    EXPECT_FALSE(Exists("IAS_1c.png"));
    EXPECT_TRUE(Exists("IAS_1d.jpg"));

    GameRun second(data.Path(), cache, list, images);
    EXPECT_EQ(second.net->CountOf(ImageUrl("a.png")), 0);
    EXPECT_EQ(second.net->CountOf(ImageUrl("b_anim.png")), 0);
    EXPECT_EQ(second.net->CountOf(ImageUrl("c.png?v=2")), 1);
    // The sink has collected lines since the first run, but that run began with an empty folder,
    // so this line can come only from the second.
    EXPECT_TRUE(sink->Contains("Found cached ad image for 1a"));
    for (char c : std::string("abcd")) EXPECT_TRUE(second.Ad(c)->isTextureReady) << c;
}

TEST_F(ImageRun, ACorruptCachedFileIsFetchedAgainAndRewritten) {
    std::string cache;
    {
        GameRun first(data.Path(), "", list, images);
        cache = first.Cache();
    }
    // The file still exists under its name, so the lookup succeeds and it is the decoding that
    // fails.
    std::ofstream(data / "IAS_1a.png", std::ios::binary | std::ios::trunc) << "not an image";
    GameRun second(data.Path(), cache, list, images);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error,
                               "IAS Failed to load cached ad 1a from cache (Corrupted?) - Ad will be re-downloaded"));
    EXPECT_EQ(second.net->CountOf(ImageUrl("a.png")), 1);
    // Equal bytes show that the download is stored as it came, not encoded again.
    EXPECT_EQ(Engine::Files::ReadAll(data / "IAS_1a.png").bytes, images["a.png"]);
    EXPECT_TRUE(second.Ad('a')->isTextureReady);
}

TEST_F(ImageRun, ANewerImageOnTheServerIsFetchedAgain) {
    std::string cache;
    {
        GameRun first(data.Path(), "", list, images);
        cache = first.Cache();
    }
    // Against the stored time of 5, 1a now says 6 and 1d says 4. Only a later time triggers a
    // download: 6 is later than 5, 4 is not.
    std::string newer = ListJson({{"1a", 1, 6, true, "com.zumbrel.pot", "a.png", ""},
                                  {"1b", 2, 5, true, "com.zumbrel.anim", "b.png", "b_anim.png"},
                                  {"1c", 3, 5, true, "com.zumbrel.wide", "c.png?v=2", ""},
                                  {"1d", 4, 4, true, "com.zumbrel.jpeg", "d.jpg", ""}});
    GameRun second(data.Path(), cache, newer, images);
    EXPECT_EQ(second.net->CountOf(ImageUrl("a.png")), 1) << "updatetime one later";
    EXPECT_EQ(second.net->CountOf(ImageUrl("d.jpg")), 0) << "updatetime earlier keeps the file";
}

TEST_F(ImageRun, AnimationFramesAreBuiltOnceAndRebuiltWhenOneIsMissing) {
    std::string cache;
    {
        GameRun first(data.Path(), "", list, images);
        // An assertion, because frames 0 and 2 are indexed below.
        ASSERT_EQ(first.Animate('b'), 3);
        const auto& frames = first.m->TextureData(first.Ad('b')->adTextureId)->animatedTextureFrames;
        EXPECT_FLOAT_EQ(frames[0].timeUntilFrameChange, 0.1f);
        EXPECT_FLOAT_EQ(frames[2].timeUntilFrameChange, 0.5f);
        // A second request once ready is answered at once.
        EXPECT_EQ(first.Animate('b'), 3);
        cache = first.Cache();
    }
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Exists("IAS_1b_animated_frame_" + std::to_string(n) + ".png")) << n;
    auto frame2 = Engine::Files::ReadAll(data / "IAS_1b_animated_frame_2.png").bytes;
    {
        // The first run's lines are dropped, so the check below speaks for the second run alone.
        sink->Clear();
        GameRun second(data.Path(), cache, list, images);
        EXPECT_EQ(second.Animate('b'), 3);
        EXPECT_FALSE(sink->Contains("Deleting old IAS frame to be rebuilt"));
        cache = second.Cache();
    }
    // Removing the last frame is the hard case: frames 1 and 2 are still there, yet the whole set
    // is thrown away and built again, starting with the deletion of frame 1.
    std::filesystem::remove(data / "IAS_1b_animated_frame_3.png");
    sink->Clear();
    GameRun third(data.Path(), cache, list, images);
    EXPECT_EQ(third.Animate('b'), 3);
    EXPECT_TRUE(sink->Contains("Deleting old IAS frame to be rebuilt: " + (data / "IAS_1b_animated_frame_1.png").string()));
    EXPECT_TRUE(Exists("IAS_1b_animated_frame_3.png"));
    // The rebuilt frame has the same bytes as the first build, so building is repeatable.
    EXPECT_EQ(Engine::Files::ReadAll(data / "IAS_1b_animated_frame_2.png").bytes, frame2);
}

TEST_F(ImageRun, FramesDeletedUnderTheLoaderAreNotWrittenAgain) {
    GameRun run(data.Path(), "", list, images);
    int id = run.Ad('b')->adTextureId;
    int frames = -1;
    IAS_Manager::OnAnimatedTexturesReady().Subscribe([&](int ready) {
        if (ready == id) frames = run.m->TextureData(id)->animationFrames;
    });
    run.m->LoadAnimatedTextures(id, IASAdSize::Square, run.Offset('b'));
    // A newer image of the ad arrives while the frames are being built.
    ASSERT_TRUE(run.rt.StepUntil([&] { return Exists("IAS_1b_animated_frame_1.png"); }, 200));
    run.m->DeleteAnimationFrames("IAS_1b_animated");
    ASSERT_TRUE(run.rt.StepUntil([&] { return frames >= 0; }, 200));
    EXPECT_EQ(frames, 3) << "the frames are used from memory";
    // Covers both the frame already written, which was deleted, and the later ones, which must not
    // be written after the deletion.
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(Exists("IAS_1b_animated_frame_" + std::to_string(n) + ".png")) << n;
}

TEST_F(ImageRun, ABrokenAnimationKeepsTheStillImage) {
    images["b_anim.png"] = Png(8, 8);  // a plain PNG: no fcTL before its image data
    GameRun run(data.Path(), "", list, images);
    // Zero, not -1: the ready notice is raised for a failed build too, so a waiting slot is not
    // left hanging.
    EXPECT_EQ(run.Animate('b'), 0);
    EXPECT_TRUE(sink->Contains("Invalid PNG! fcTL information missing before image data chunk!"));
    EXPECT_TRUE(run.Ad('b')->isTextureReady);
    EXPECT_FALSE(Exists("IAS_1b_animated_frame_1.png"));
}

TEST_F(ImageRun, CleanupRemovesFilesNoAdUses) {
    std::string cache;
    {
        GameRun first(data.Path(), "", list, images);
        // Builds the frame files, so the cleanup has some to remove along with the animated image.
        first.Animate('b');
        cache = first.Cache();
    }
    // The two extra files separate the cases: one has the "IAS_" prefix but no ad, the other lacks
    // the prefix and must survive.
    std::ofstream(data / "IAS_9z.png") << "left over";
    std::ofstream(data / "keep.txt") << "not ours";
    // 1b is a still image now and 1d is gone.
    std::string smaller = ListJson({{"1a", 1, 5, true, "com.zumbrel.pot", "a.png", ""},
                                    {"1b", 2, 5, true, "com.zumbrel.anim", "b.png", ""},
                                    {"1c", 3, 5, true, "com.zumbrel.wide", "c.png?v=2", ""}});
    // With no animated image in the list the ad falls back to its still one, which now has to be
    // served.
    images["b.png"] = Png(8, 8);
    GameRun second(data.Path(), cache, smaller, images);
    EXPECT_TRUE(Exists("IAS_1a.png"));
    EXPECT_FALSE(second.Ad('b')->hasAnimatedImage);
    EXPECT_TRUE(Exists("keep.txt"));
    for (const char* gone : {"IAS_9z.png", "IAS_1d.jpg", "IAS_1b_animated.png", "IAS_1b_animated_frame_1.png"})
        EXPECT_FALSE(Exists(gone)) << gone;
}

// An extension is looked for only behind "/uploads/adverts/" and ends at a question mark, bar or
// quote; its case is kept. A link without one gives an empty extension, which counts as allowed,
// while ".png/" or ".png&" fails as a whole.
TEST(IASFileNamesTable, ExtensionsOfImageLinks) {
    struct Case {
        const char* url;
        const char* extension;
        bool allowed;
    };
    const Case cases[] = {
        {"https://h/uploads/adverts/x.png?v=2", ".png", true},
        {"https://h/uploads/adverts/x.JPEG", ".JPEG", true},
        {"https://h/uploads/adverts/x.jpg|y", ".jpg", true},
        {"https://h/uploads/adverts/x.png\"", ".png", true},
        {"https://h/uploads/adverts/x", "", true},
        {"https://h/elsewhere/x.png", "", true},
        {"https://h/uploads/adverts/x.png/../x", ".png/", false},
        {"https://h/uploads/adverts/x.gif", ".gif", false},
        {"https://h/uploads/adverts/x.p[g", ".p[g", false},
        {"https://h/uploads/adverts/x.png&", ".png&", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IASFileNames::ExtensionOf(c.url), c.extension) << c.url;
        EXPECT_EQ(IASFileNames::IsAllowedExtension(IASFileNames::ExtensionOf(c.url)), c.allowed) << c.url;
    }
}

}  // namespace
