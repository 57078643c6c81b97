/*
 * Fills a temporary project folder with files given as text or copied from the repository's
 * content, then starts a runtime whose content root is that folder. The level flow's scene list
 * and scene files must stay in step: the list's paths are the names the files are written under.
 * File errors are recorded as non-fatal test failures, so the calls after them still run.
 */
#include "tests/support/ProjectFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace TestSupport {

void ProjectFolder::Write(const std::string& name, const std::string& text) {
    std::filesystem::path path = folder / name;
    std::error_code ec;
    // The error is left unchecked because opening the file below then fails and reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path);
    out << text;
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

void ProjectFolder::CopyContent(const std::string& name) {
    std::filesystem::path to = folder / name;
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    // Without copy options an existing target is an error, so a name already written or copied
    // fails the test.
    std::filesystem::copy_file(std::filesystem::path(AERODROME_SOURCE_DIR) / "content" / name, to, ec);
    if (ec) ADD_FAILURE() << "cannot copy content/" << name << ": " << ec.message();
}

std::string ProjectFolder::LevelFlowSceneList() {
    // There are no enclosing brackets and no trailing comma; a caller adding entries puts in its
    // own.
    return R"({"index": 0, "name": "menu", "path": "menu.json"},
              {"index": 1, "name": "environment", "path": "environment.json"},
              {"index": 2, "name": "core", "path": "core.json"},
              {"index": 3, "name": "missions", "path": "missions.json"},
              {"index": 4, "name": "aircrafts", "path": "aircrafts.json"})";
}

void ProjectFolder::WriteLevelFlowScenes() {
    Write("menu.json", R"({"objects": [{"name": "Level", "components": [{"type": "Foundation.LevelManager"}]}]})");
    Write("environment.json", R"({"objects": [{"name": "S_Environment"}]})");
    Write("core.json", R"({"objects": [{"name": "S_Core"}]})");
    Write("missions.json", R"({"objects": [{"name": "Missions"}]})");
    Write("aircrafts.json", R"({"objects": [{"name": "Planes"}]})");
}

std::unique_ptr<Engine::Runtime> ProjectFolder::Start(Engine::RuntimeOptions options) {
    // These two settings replace whatever the caller passed; the other options go through
    // unchanged.
    options.contentRoot = folder.Path().string();
    options.loadFirstScene = true;
    return std::make_unique<Engine::Runtime>(std::move(options));
}

}  // namespace TestSupport
