// Rebuilding a committed animated PNG (sub-region frames, every dispose and blend op) into frame files,
// against Debian's apngdis splitting a copy of the same file, in one run. Before timing, every frame is
// compared with apngdis's as 8-bit RGBA, and the delays too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "RawSettingsTable.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Images.h"
#include "game/crosspromo/IASApngRebuild.h"
#include "tests/support/PromoServer.h"

namespace {

// One animated PNG is split into single frames in two ways, in process through IASApngRebuild and
// by running apngdis on a copy, and the two are timed against each other. FramesAgree runs first,
// and if the results differ by more than it allows, nothing is timed and the exit status is 1.
// Both ways start from sourceBytes, read once at start-up; sourcePath must stay above it, because
// the two are initialised in the order written.
const std::string sourcePath = std::string(AERODROME_SOURCE_DIR) + "/bench/data/promo-animated.png";
const std::string sourceBytes = Engine::Files::ReadAll(sourcePath).bytes;

// Our frames as written to disk: read, rebuild, compose, write each frame file.
std::vector<std::string> Rebuild(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    auto chunks = IASApngRebuild::ProcessPNGChunks(sourceBytes);
    if (!chunks.Ok()) return files;
    IASApngRebuild::Composer composer(chunks.imageMetaData);
    // The order of frames matters, since each is drawn onto the canvas left by those before it.
    // One frame that fails discards the whole list, and the callers take an empty list as failure.
    for (size_t i = 0; i < chunks.frameData.size(); ++i) {
        if (!composer.ApplyFilteringAndBlending(chunks.frameData[i])) return {};
        std::string png = IASApngRebuild::BuildFramePng(chunks.imageMetaData.width, chunks.imageMetaData.height,
                                                        composer.Canvas());
        Engine::Files::WriteAtomic(folder / ("IAS_1a_animated_frame_" + std::to_string(i + 1) + ".png"), png);
        files.push_back(std::move(png));
    }
    return files;
}

bool Apngdis(const std::filesystem::path& folder) {
    auto copy = folder / "copy.png";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // copy before apngdis opens it.
    std::ofstream(copy, std::ios::binary) << sourceBytes;
    return TestSupport::RunProgram({"apngdis", copy.string()}) == 0;
}

void RebuildFrameFiles(benchmark::State& state) {
    auto folder = MakeBenchFolder();
    for (auto _ : state)
        if (Rebuild(folder).empty()) state.SkipWithError("the committed image did not rebuild");
    std::filesystem::remove_all(folder);
}

void ApngdisOnACopy(benchmark::State& state) {
    auto folder = MakeBenchFolder();
    // Writing the copy and starting the program are part of each timed pass, not only the
    // splitting.
    for (auto _ : state)
        if (!Apngdis(folder)) state.SkipWithError("apngdis did not run (scripts/setup installs it)");
    std::filesystem::remove_all(folder);
}

BENCHMARK(RebuildFrameFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(ApngdisOnACopy)->Unit(benchmark::kMillisecond);

// Frames and delays against apngdis; prints what differs. False when the two disagree.
bool FramesAgree() {
    auto ours = MakeBenchFolder(), theirs = MakeBenchFolder();
    std::vector<std::string> frames = Rebuild(ours);
    bool ok = Apngdis(theirs) && !frames.empty();
    auto times = IASApngRebuild::GetBasicPNGInfo(sourceBytes);
    int worst = 0;
    size_t differing = 0;
    // A wrong delay or a frame that cannot be compared stops the loop through ok. Differing
    // samples do not; they are counted and judged at the end.
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        auto mine = Engine::Images::DecodePng(frames[i]);
        auto ref = Engine::Images::DecodePng(
            Engine::Files::ReadAll(theirs / ("apngframe" + std::to_string(i + 1) + ".png")).bytes);
        std::string delay = Engine::Files::ReadAll(theirs / ("apngframe" + std::to_string(i + 1) + ".txt")).bytes;
        // Equal sizes are required before the loop below, which indexes both buffers by the length
        // of the first.
        if (!mine.image || !ref.image || mine.image->pixels.size() != ref.image->pixels.size()) {
            ok = false;
            break;
        }
        for (size_t p = 0; p < mine.image->pixels.size(); ++p) {
            // Going through uint8_t keeps samples within 0 to 255 even if the buffer holds signed
            // chars, where 200 would read as -56 and lie 156 away from 100 instead of 100.
            int d = std::abs(int(uint8_t(mine.image->pixels[p])) - int(uint8_t(ref.image->pixels[p])));
            if (d) ++differing, worst = std::max(worst, d);
        }
        unsigned num = 0, den = 0;
        // The text holds a fraction of a second. A denominator of 0 stands for 100, as the APNG
        // format has it, so 5/0 is 0.05 s.
        if (std::sscanf(delay.c_str(), "delay=%u/%u", &num, &den) != 2 ||
            std::abs(float(num) / float(den == 0 ? 100 : den) - times[i]) > 1e-6f) {
            std::printf("frame %zu: delay %s differs from %g s\n", i + 1, delay.c_str(), times[i]);
            ok = false;
        }
    }
    if (ok && differing == 0)
        std::printf("%zu frames match apngdis pixel for pixel as RGBA8, delays equal\n", frames.size());
    else if (ok)
        std::printf("%zu frames: %zu samples differ from apngdis, by at most %d\n", frames.size(), differing, worst);
    std::filesystem::remove_all(ours);
    std::filesystem::remove_all(theirs);
    // Samples that are off by one still count as agreement; a single difference of 2 does not.
    return ok && worst <= 1;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetStderrEnabled(false);
    if (!FramesAgree()) {
        std::printf("the rebuilt frames do not agree with apngdis; nothing timed\n");
        return 1;
    }
    return RunAndPrintRatios(argc, argv,
                             {{"rebuild to frame files / apngdis on a copy", "RebuildFrameFiles", "ApngdisOnACopy"}});
}
