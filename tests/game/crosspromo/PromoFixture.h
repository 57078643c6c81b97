/*
 * Sets up a promotion test with a project-less runtime, a temporary data folder, a captured log
 * and a network whose answers are scripted by URL. A test builds the list with ListJson, registers
 * it and its images through Serve and ServeImage, then calls Start, which creates the manager and
 * steps the frames in which requests go out. Answers therefore have to be registered before Start.
 * The transport belongs to the runtime's network system, and the fixture keeps a plain pointer to
 * it for scripting and for counting requests.
 */
#pragma once
// A runtime with a data folder, this app's identity and the scriptable network stand-in, and the pieces of
// a promotion server's answers: lists, still and animated images.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "engine/io/Images.h"
#include "engine/net/FakeTransport.h"
#include "engine/net/NetSystem.h"
#include "game/crosspromo/IAS_Manager.h"
#include "tests/game/crosspromo/ApngFixtures.h"
#include "tests/support/TempFolder.h"

namespace PromoTest {

inline const std::string Own = "https://promo.zumbrel.test";
inline const std::string Sister = "https://promo.sister.test";
inline const std::string ListUrl = Own + "/ad/1.json";

struct Entry {
    std::string slotid;
    int adid = 0;
    int64_t updatetime = 1;
    bool active = true;
    std::string package;
    std::string image;     // file under /uploads/adverts/ ("" for no still link)
    std::string animated;  // file under /uploads/adverts/ ("" for none)
};

inline std::string ImageUrl(const std::string& file) { return Own + "/uploads/adverts/" + file; }

inline std::string ListJson(const std::vector<Entry>& entries) {
    nlohmann::json slots = nlohmann::json::array();
    for (const Entry& e : entries) {
        // The package name sits between "id=" and "&hl=en", so a reader of the link has to stop at
        // the ampersand. The two image keys are left out entirely when their file name is empty,
        // rather than sent as empty links.
        nlohmann::json j{{"slotid", e.slotid},
                         {"adid", e.adid},
                         {"updatetime", e.updatetime},
                         {"active", e.active},
                         {"adurl", "https://play.google.com/store/apps/details?id=" + e.package + "&hl=en"}};
        if (!e.image.empty()) j["imgurl"] = ImageUrl(e.image);
        if (!e.animated.empty()) j["animated_imgurl"] = ImageUrl(e.animated);
        slots.push_back(j);
    }
    return nlohmann::json{{"slots", slots}}.dump();
}

inline std::string Png(int w, int h, uint8_t shade = 0x55) {
    // Four bytes per pixel, each set to the shade, so alpha has the same value as the colours: 2 x
    // 2 gives 16 bytes of 0x55.
    Engine::RgbaImage image{w, h, std::string(size_t(w) * h * 4, char(shade))};
    return Engine::Images::EncodePng(image);
}

// Three 8 x 8 frames of 0.1, 0.1 and 0.5 s, the later two over parts of the first.
inline std::string Apng() {
    ApngFixtures::Image img{8, 8, 6, "", "", {}, 15};
    img.frames.push_back({8, 8, 0, 0, 1, 10, 0, 0, std::string(8 * 8 * 4, '\x30')});
    img.frames.push_back({4, 4, 2, 2, 1, 10, 0, 1, std::string(4 * 4 * 4, '\x90')});
    // Starting at row 6 with a height of 2, this frame ends exactly on the last of the 8 rows; 5
    // over 10 is its 0.5 s.
    img.frames.push_back({8, 2, 0, 6, 5, 10, 0, 0, std::string(8 * 2 * 4, '\xF0')});
    return ApngFixtures::Build(img);
}

inline Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    return o;
}

struct Fixture : ::testing::Test {
    // Declared before the runtime so that it is destroyed after it, and the folder still exists
    // while the runtime shuts down.
    TestSupport::TempFolder data;
    Engine::Runtime rt{Options()};
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    Engine::FakeTransport* net = nullptr;

    Fixture() {
        Engine::Log::SetStderrEnabled(false);
        rt.folders().SetDataFolder(data.Path());
        auto& device = rt.device<Engine::DeviceInfo>();
        device.identifier = "com.zumbrel.aerodrome";
        device.version = "1.0";
        auto fake = std::make_unique<Engine::FakeTransport>();
        // The pointer has to be taken before the move on the next line, which empties the
        // unique_ptr.
        net = fake.get();
        rt.System<Engine::NetSystem>().SetTransport(std::move(fake));
        rt.CreateScene("main");
    }
    ~Fixture() override { Engine::Log::SetStderrEnabled(true); }

    IAS_Manager* Make() {
        auto* m = rt.CreateGameObject("IAS")->AddComponent<IAS_Manager>();
        m->ownServerBaseUrl = Own;
        m->sisterServerBaseUrl = Sister;
        m->advancedLogging = true;
        return m;
    }

    void Serve(const std::string& url, const std::string& body, long code = 200, int delayFrames = 1) {
        // The transport result stays Success whatever the code, so an answer of 500 is a completed
        // request with a bad HTTP status, not a lost connection.
        net->SetAnswer(url, {Engine::WebResult::Success, code, body, "", delayFrames});
    }
    void ServeImage(const std::string& file, const std::string& bytes) { Serve(ImageUrl(file), bytes); }

    // Starts the manager on Google Play and runs until its list merge is done and images have settled.
    IAS_Manager* Start(int frames = 120) {
        IAS_Manager* m = Make();
        m->StoreInitializeFinished(StoreKind::GooglePlay);
        rt.StepFrames(frames);
        return m;
    }

    bool Logged(const std::string& text) const { return sink->Contains(text); }
    std::string Stored() { return rt.settings().GetString("IASAdvertData"); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(data / name); }
};

}  // namespace PromoTest
