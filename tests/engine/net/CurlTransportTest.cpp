/*
 * Fetches URLs through the engine's web requests from a local HTTPS server and checks the outcome,
 * status code and body of each kind of answer. The fixture points the network settings at that
 * server. A test first writes the files to serve and, where needed, a map from path to fault, then
 * calls Fetch, which sends a request and steps the runtime until it is done. The server's count of
 * received requests shows what really went over the wire, as opposed to what was refused before
 * sending.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/net/NetSystem.h"
#include "engine/net/WebRequest.h"
#include "engine/io/Images.h"
#include "tests/support/PromoServer.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::WebRequest;
using Engine::WebResult;

struct CurlTransportTest : ::testing::Test {
    TestSupport::TempFolder root;
    TestSupport::TempFolder work;
    TestSupport::PromoServer server{root.Path(), work.Path()};
    // Declared after the server and the folders, so it is destroyed before them, as members go in
    // reverse order.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};

    CurlTransportTest() {
        std::filesystem::create_directories(root / "ad");
        std::ofstream(root / "ad/1.json") << R"({"slots": []})";
        Engine::NetSettings settings;
        settings.caFile = server.CaFile().string();
        // "other.test" is listed as well, so its case in the table below gets as far as the
        // certificate check instead of failing on the host name.
        settings.loopbackHosts = {TestSupport::PromoServer::OwnHost, TestSupport::PromoServer::SisterHost, "other.test"};
        settings.loopbackPort = server.Port();
        settings.connectTimeoutMs = 2000;
        // This limit is what ends a hanging reply, because the connection itself succeeds; each
        // such fetch waits this long.
        settings.totalTimeoutMs = 1500;
        rt.System<Engine::NetSystem>().SetSettings(settings);
    }
    // Replaces the whole fault map, so faults from an earlier call are gone. The temporary stream
    // closes at the end of the statement, which puts the text on disk before the next request.
    void Faults(const std::string& json) { std::ofstream(root / "faults.json") << json; }
    // Steps frames until the request is done (the transport is pumped once per frame); the transport's own
    // timeouts end every request, so no frame limit is needed.
    std::unique_ptr<WebRequest> Fetch(const std::string& url, WebRequest::Kind kind = WebRequest::Kind::Text,
                                      size_t cap = 0) {
        auto request = WebRequest::Get(url, kind);
        // A cap of 0 leaves the request's own limit in place.
        if (cap) request->SetMaxBytes(cap);
        request->Send();
        rt.StepUntil([&] { return request->isDone(); }, std::numeric_limits<int>::max());
        return request;
    }
};

TEST_F(CurlTransportTest, AnswersAndErrorsOfTheTestServer) {
    ASSERT_TRUE(server.Running());
    Faults(R"({"/ad/404.json": "404", "/ad/500.json": "500", "/ad/hang.json": "hang", "/ad/cut.json": "truncated",
               "/ad/big.json": "oversized", "/ad/slow.json": "slow"})");
    std::ofstream(root / "ad/slow.json") << std::string(300, 'x');
    const std::string base = "https://promo.zumbrel.test";
    struct Case {
        std::string url;
        WebResult result;
        long code;
    };
    // A code of 0 means that no status line arrived. The truncated answer still reports 200,
    // because its status came before the body broke off, so the code alone does not prove success.
    const Case cases[] = {
        {base + "/ad/1.json", WebResult::Success, 200},
        {"https://promo.sister.test/ad/1.json", WebResult::Success, 200},
        {base + "/ad/404.json", WebResult::ProtocolError, 404},
        {base + "/ad/500.json", WebResult::ProtocolError, 500},
        {base + "/ad/hang.json", WebResult::ConnectionError, 0},
        {base + "/ad/cut.json", WebResult::ConnectionError, 200},
        {base + "/ad/slow.json", WebResult::Success, 200},
        {"https://other.test/ad/1.json", WebResult::ConnectionError, 0},  // the certificate does not name it
        {"ftp://promo.zumbrel.test/ad/1.json", WebResult::ConnectionError, 0},
        {"file:///etc/passwd", WebResult::ConnectionError, 0},
    };
    for (const Case& c : cases) {
        auto request = Fetch(c.url);
        EXPECT_EQ(request->result(), c.result) << c.url << ": " << request->error();
        EXPECT_EQ(request->responseCode(), c.code) << c.url;
    }
    // The body exceeds the 262144 bytes allowed here. The request then fails as a whole and hands
    // out no partial text.
    auto big = Fetch(base + "/ad/big.json", WebRequest::Kind::Text, 256 * 1024);
    EXPECT_EQ(big->result(), WebResult::DataProcessingError);
    EXPECT_TRUE(big->text().empty());
    EXPECT_EQ(Fetch(base + "/ad/slow.json")->text(), std::string(300, 'x'));
    // Only the first two rows count, one for each host name. The "other.test" row fails before a
    // GET is sent, and the ftp row never becomes a web request.
    EXPECT_EQ(server.Count("GET /ad/1.json"), 2);
}

TEST_F(CurlTransportTest, RedirectsAreFollowedOnlyToWebLinksAndNotForever) {
    ASSERT_TRUE(server.Running());
    const std::string base = "https://promo.zumbrel.test";
    Faults(R"({"/r/ok": "redirect:https://promo.sister.test/ad/1.json", "/r/file": "redirect:file:///etc/passwd",
               "/r/loop": "redirect:/r/loop"})");
    auto ok = Fetch(base + "/r/ok");
    EXPECT_EQ(ok->result(), WebResult::Success) << ok->error();
    EXPECT_EQ(ok->text(), R"({"slots": []})");
    EXPECT_EQ(Fetch(base + "/r/file")->result(), WebResult::ConnectionError);
    // The sixth answer is a redirect too, but it is not followed, and the request ends with an
    // error.
    EXPECT_EQ(Fetch(base + "/r/loop")->result(), WebResult::ConnectionError);
    EXPECT_EQ(server.Count("GET /r/loop"), 6) << "the first request and five redirects";
}

TEST_F(CurlTransportTest, TexturesAreDecodedAndKeepTheirBytes) {
    ASSERT_TRUE(server.Running());
    std::filesystem::create_directories(root / "uploads/adverts");
    // 4 × 2 pixels at 4 bytes each make the 32 bytes of pixel data.
    Engine::RgbaImage image{4, 2, std::string(32, '\x7F')};
    std::string png = Engine::Images::EncodePng(image);
    // Binary mode stops newline translation from changing the PNG, which is compared byte for byte
    // below.
    std::ofstream(root / "uploads/adverts/a.png", std::ios::binary) << png;
    std::ofstream(root / "uploads/adverts/bad.png") << "not an image";
    auto good = Fetch("https://promo.zumbrel.test/uploads/adverts/a.png?v=1", WebRequest::Kind::Texture);
    ASSERT_EQ(good->result(), WebResult::Success);
    EXPECT_EQ(good->bytes(), png);
    auto texture = good->TakeTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    auto bad = Fetch("https://promo.zumbrel.test/uploads/adverts/bad.png", WebRequest::Kind::Texture);
    // The transfer itself succeeds here; the decoding fails, hence a data error and no texture.
    EXPECT_EQ(bad->result(), WebResult::DataProcessingError);
    EXPECT_FALSE(bad->TakeTexture());
}

TEST_F(CurlTransportTest, DroppingARequestAbortsItsTransfer) {
    ASSERT_TRUE(server.Running());
    Faults(R"({"/ad/hang.json": "hang"})");
    {
        auto request = WebRequest::Get("https://promo.zumbrel.test/ad/hang.json");
        request->Send();
        // Waits until the server has seen the request, so that leaving the scope destroys it in
        // mid-transfer and not before it was sent.
        rt.StepUntil([&] { return server.Count("GET /ad/hang.json") == 1; }, std::numeric_limits<int>::max());
    }
    // Nothing is left to finish: the next request is answered as usual.
    EXPECT_EQ(Fetch("https://promo.zumbrel.test/ad/1.json")->result(), WebResult::Success);
}

}  // namespace
