/*
 * Checks the file helpers on real files in a TempFolder: atomic writing, reading, deleting,
 * listing, path splitting and the test for whether a path stays inside a folder. Failures come
 * back as results with an error kind or message, not as exceptions. Many cases sit on the edge
 * between success and failure, such as deleting a file that is already gone or listing a folder
 * that does not exist.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/io/Files.h"
#include "tests/support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

TEST(Files, WriteAtomicReplacesWholeFileAndLeavesNoTemporaries) {
    TestSupport::TempFolder folder;
    fs::path file = folder / "sub" / "cache.json";
    // The folder "sub" does not exist yet, so WriteAtomic has to create missing parents.
    ASSERT_TRUE(Files::WriteAtomic(file, "first version, longer").Ok());
    // The second content is shorter, so any leftover tail of the first would show. The explicit
    // length of 4 keeps the zero byte and the x after it, which a plain C string would cut off.
    ASSERT_TRUE(Files::WriteAtomic(file, std::string("v2\0x", 4)).Ok());

    FileReadResult read = Files::ReadAll(file);
    ASSERT_TRUE(read.Ok()) << read.message;
    EXPECT_EQ(read.bytes, std::string("v2\0x", 4));
    // The listing must hold this file alone, so a temporary left beside it fails here.
    EXPECT_EQ(Files::ListWithPrefix(folder / "sub", ""), std::vector<fs::path>{file});

    ASSERT_TRUE(Files::WriteAtomic(file, "").Ok());
    EXPECT_EQ(Files::ReadAll(file).bytes, "");
}

TEST(Files, ReadAllTellsFailuresApart) {
    TestSupport::TempFolder folder;
    ASSERT_TRUE(Files::WriteAtomic(folder / "plain", "x").Ok());

    EXPECT_EQ(Files::ReadAll(folder / "missing").error, FileError::NotFound);
    // A path that runs through a plain file counts as not found, because nothing can exist there.
    // Reading a folder, below, is an I/O error, since the path does exist.
    EXPECT_EQ(Files::ReadAll(folder / "plain" / "below-a-file").error, FileError::NotFound);
    EXPECT_EQ(Files::ReadAll(folder.Path()).error, FileError::IoError);

    // Root reads anything, so access denial shows only for ordinary users.
    if (geteuid() != 0) {
        // With all permission bits cleared, even the owner cannot open the file.
        ASSERT_EQ(chmod((folder / "plain").c_str(), 0), 0);
        FileReadResult denied = Files::ReadAll(folder / "plain");
        EXPECT_EQ(denied.error, FileError::AccessDenied);
        EXPECT_NE(denied.message.find("plain"), std::string::npos);
    }
}

TEST(Files, WriteAtomicIntoAFileFails) {
    TestSupport::TempFolder folder;
    ASSERT_TRUE(Files::WriteAtomic(folder / "plain", "x").Ok());
    // The parent is a plain file, so no folder can be made in its place. The failure must come
    // back as a result with a message.
    FileResult result = Files::WriteAtomic(folder / "plain" / "child", "y");
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.message.empty());
}

TEST(Files, DeleteAndExists) {
    TestSupport::TempFolder folder;
    fs::path file = folder / "f";
    ASSERT_TRUE(Files::WriteAtomic(file, "x").Ok());
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_TRUE(Files::Delete(file).Ok());
    EXPECT_FALSE(Files::Exists(file));
    // Deleting a file that is already gone succeeds, so callers need not check first. The folder
    // is refused although it is empty by now: Delete is for files.
    EXPECT_TRUE(Files::Delete(file).Ok());
    EXPECT_FALSE(Files::Delete(folder.Path()).Ok());
}

TEST(Files, ListByPlainPrefixAndSuffix) {
    TestSupport::TempFolder folder;
    for (const char* name : {"IAS_2_animated.gif", "IAS_1.png", "IAS_1_frame_1.png", "other.png", "IAS_*.png", "x.PNG"})
        ASSERT_TRUE(Files::WriteAtomic(folder / name, "").Ok());
    // This folder matches both the prefix and the suffix below, so its absence from the expected
    // lists shows that only files are listed.
    fs::create_directory(folder / "IAS_folder.png");

    auto names = [](const std::vector<fs::path>& paths) {
        std::vector<std::string> out;
        for (const auto& p : paths) out.push_back(p.filename().string());
        return out;
    };
    // The order is by character code, not by creation: the star sorts before digits, and the dot
    // before the underscore, which puts IAS_1.png ahead of IAS_1_frame_1.png.
    EXPECT_EQ(names(Files::ListWithPrefix(folder.Path(), "IAS_")),
              (std::vector<std::string>{"IAS_*.png", "IAS_1.png", "IAS_1_frame_1.png", "IAS_2_animated.gif"}));
    // The match is case-sensitive, so x.PNG is left out.
    EXPECT_EQ(names(Files::ListWithSuffix(folder.Path(), ".png")),
              (std::vector<std::string>{"IAS_*.png", "IAS_1.png", "IAS_1_frame_1.png", "other.png"}));
    // No glob meaning: the star is a plain character.
    EXPECT_EQ(names(Files::ListWithPrefix(folder.Path(), "IAS_*")), (std::vector<std::string>{"IAS_*.png"}));
    EXPECT_TRUE(Files::ListWithSuffix(folder / "missing", ".png").empty());
}

TEST(Files, StemAndLastPathPiece) {
    struct Case {
        const char* path;
        const char* last;
        const char* stem;
    };
    // Only the last extension is removed, a trailing slash is ignored, and a leading dot starts a
    // name, not an extension.
    const Case cases[] = {
        {"a/b/sky.day.png", "sky.day.png", "sky.day"},
        {"bundle", "bundle", "bundle"},
        {"/abs/folder/", "folder", "folder"},
        {"dir/.hidden", ".hidden", ".hidden"},
        {"", "", ""},
        {"/", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Files::LastPathPiece(c.path), c.last);
        EXPECT_EQ(Files::Stem(c.path), c.stem);
    }
}

TEST(Files, IsInsideFolder) {
    TestSupport::TempFolder temp;
    fs::path root = temp / "data";
    fs::create_directories(root / "sub");
    fs::create_directories(temp / "outside");
    fs::create_directories(temp / "data-sibling");
    // Two links with opposite outcomes: "escape" sits inside the root but leads out of it, while
    // "alias" leads to a folder within it.
    fs::create_directory_symlink(temp / "outside", root / "escape");
    fs::create_directory_symlink(root / "sub", root / "alias");

    struct Case {
        fs::path path;
        bool inside;
    };
    // Relative paths are taken from the root, and dots and links are resolved before comparing, so
    // "sub/../file.txt" is inside and "sub/../../x" is not. Paths need not exist. The sibling
    // folder shares the leading text "data" with the root, so a plain string prefix test would
    // wrongly let it in.
    const Case cases[] = {
        {root / "file.txt", true},
        {root / "sub" / "deeper" / "new.txt", true},
        {"relative.txt", true},
        {"sub/../file.txt", true},
        {root, true},
        {root / "alias" / "x", true},
        {root / ".." / "outside" / "x", false},
        {"../outside/x", false},
        {"sub/../../x", false},
        {root / "escape" / "x", false},
        {temp / "data-sibling" / "x", false},
        {"/etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(Files::IsInsideFolder(root, c.path), c.inside);
    }
    // A trailing slash on the root must not change the answer.
    EXPECT_TRUE(Files::IsInsideFolder(root.string() + "/", root / "x"));
}

}  // namespace
