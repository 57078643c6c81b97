#pragma once
// A game project written file by file into a temporary folder, and a runtime started on it.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "tests/support/TempFolder.h"

namespace TestSupport {

class ProjectFolder {
public:
    // Folders on the way are made; a file that cannot be written fails the test.
    void Write(const std::string& name, const std::string& text);
    // A file of the repository's content, at the same place in the project.
    void CopyContent(const std::string& name);

    // The build entries of the level flow's scenes, indices 0 to 4, to splice into a "scenes" list.
    static std::string LevelFlowSceneList();
    // The menu scene holding only the level flow, and the four game scenes it loads, one named root each.
    void WriteLevelFlowScenes();

    // A runtime on the project, its first scene loading; not yet stepped.
    std::unique_ptr<Engine::Runtime> Start(Engine::RuntimeOptions options = {});

    const std::filesystem::path& Path() const { return folder.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }

private:
    TempFolder folder;
};

}  // namespace TestSupport
