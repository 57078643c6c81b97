/*
 * Tests the include checker on small source trees written to a temporary folder, then runs it over
 * the project's own tree. The small trees pair faults with includes that look alike but are
 * allowed, and the expected text pins file, line and wording. The last test is the one that guards
 * the project: any graph error or violation it finds becomes a test failure.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/layering/IncludeChecker.h"
#include "tests/support/TempFolder.h"

namespace {

using Layering::IncludeChecker;

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is closed at the end of this statement and the text is on
    // disk before a checker reads it.
    std::ofstream(file) << text;
}

// Turns violations into text, so a failed comparison prints readable lines.
std::vector<std::string> Lines(const std::vector<Layering::IncludeViolation>& violations) {
    std::vector<std::string> lines;
    for (const auto& v : violations) lines.push_back(v.ToString());
    return lines;
}

TEST(IncludeChecker, WrappedLibraryHeaders) {
    struct Case {
        const char* include;
        bool wrapped;
    };
    const Case cases[] = {
        {"btBulletDynamicsCommon.h", true}, {"BulletCollision/CollisionShapes/btBoxShape.h", true},
        {"sqlite3.h", true},                {"SDL2/SDL.h", true},
        {"GL/gl.h", true},                  {"AL/al.h", true},
        {"curl/curl.h", true},              {"png.h", true},
        {"string", false},                  {"nlohmann/json.hpp", false},
        {"stb/stb_vorbis.h", false},        {"engine/physics/PhysicsWorld.h", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IncludeChecker::IsWrappedLibraryHeader(c.include), c.wrapped) << c.include;
}

// A small tree with one of each fault next to includes that are fine.
TEST(IncludeChecker, NamesFileAndLineOfEachBadInclude) {
    TestSupport::TempFolder tree;
    Write(tree / "CMakeLists.txt",
          "aero_library(aero_math engine/math)\n"
          "aero_library(aero_core engine/core DEPENDS aero_math)\n"
          "aero_library(aero_ui engine/ui\n"
          "             DEPENDS aero_core)\n"
          "aero_library(aero_game game DEPENDS aero_ui)\n");
    Write(tree / "engine/math/Vector.h", "#pragma once\n");
    // Public because engine/ui/Widget.h includes it from another folder; that is what makes its
    // third line a fault.
    Write(tree / "engine/core/Store.h", "#pragma once\n#include <string>\n#include <sqlite3.h>\n");
    // A source file in the engine may include a wrapped header, so nothing here is reported.
    Write(tree / "engine/core/Store.cpp", "#include \"engine/core/Store.h\"\n#include <sqlite3.h>\n#include \"engine/core/World.h\"\n");
    Write(tree / "engine/core/World.h", "#pragma once\n#include <btBulletDynamicsCommon.h>\n");  // private to core
    // The first include follows a declared dependency, from core down to math. The second goes
    // against it, from core up to ui.
    Write(tree / "engine/core/Up.cpp", "#include \"engine/math/Vector.h\"\n#include \"engine/ui/Widget.h\"\n");
    Write(tree / "engine/ui/Widget.h", "#pragma once\n#include \"engine/core/Store.h\"\n");
    // Allowed by its path alone: the backend folder is not even in the library graph of this tree.
    Write(tree / "engine/backend/Window.h", "#pragma once\n#include <SDL2/SDL.h>\n#include <GL/gl.h>\n");
    Write(tree / "game/Plane.cpp", "#include \"engine/ui/Widget.h\"\n\n  #  include <SDL2/SDL.h>\n");
    // No library is declared for sdk, yet the wrapped-header rule applies, as it does not need the
    // graph.
    Write(tree / "sdk/Ads.h", "#pragma once\n#include <curl/curl.h>\n");

    IncludeChecker checker(tree.Path());
    EXPECT_TRUE(checker.GraphErrors().empty());
    // The game names only aero_ui; core and math come in through the chain of dependencies.
    EXPECT_EQ(checker.Reach().at("game"), (std::set<std::string>{"game", "engine/ui", "engine/core", "engine/math"}));
    EXPECT_EQ(Lines(checker.Check()),
              (std::vector<std::string>{
                  "engine/core/Store.h:3: includes <sqlite3.h>: a public engine header outside engine/backend "
                  "includes a wrapped library's header",
                  "engine/core/Up.cpp:2: includes \"engine/ui/Widget.h\": engine/core may not include engine/ui "
                  "(its library does not depend on it)",
                  "game/Plane.cpp:3: includes <SDL2/SDL.h>: game and SDK code never include a wrapped library's header",
                  "sdk/Ads.h:2: includes <curl/curl.h>: game and SDK code never include a wrapped library's header",
              }));
}

TEST(IncludeChecker, ReportsDependenciesOnUnknownLibraries) {
    TestSupport::TempFolder tree;
    Write(tree / "CMakeLists.txt", "aero_library(aero_core engine/core DEPENDS aero_nothing)\n");
    IncludeChecker checker(tree.Path());
    EXPECT_EQ(checker.GraphErrors(), (std::vector<std::string>{"aero_core depends on aero_nothing, which is no aero_library"}));
}

TEST(Layering, SourceTreeKeepsItsLayers) {
    IncludeChecker checker(AERODROME_SOURCE_DIR);
    // ADD_FAILURE does not stop the test, so one run lists every fault.
    for (const std::string& error : checker.GraphErrors()) ADD_FAILURE() << error;
    for (const auto& violation : checker.Check()) ADD_FAILURE() << violation.ToString();
    // Includes from unregistered folders go unjudged, so a graph read only in part could pass for
    // a clean tree. This asks for at least four folders.
    EXPECT_GT(checker.Reach().size(), 3u);
}

}  // namespace
