/*
 * Wraps POSIX calls and std::filesystem so that failed reads, writes and deletes come back as
 * results. The errno of a failed call is turned into a FileError and a message by two shared
 * helpers. Both listings use one directory walk and differ only in the name test they pass to it.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Engine {
namespace fs = std::filesystem;
namespace {

// ENOTDIR counts as not found, since nothing can exist below something that is not a folder.
FileError FromErrno(int code) {
    switch (code) {
        case ENOENT:
        case ENOTDIR: return FileError::NotFound;
        case EACCES:
        case EPERM:
        case EROFS: return FileError::AccessDenied;
        default: return FileError::IoError;
    }
}

FileResult Failure(int code, const std::string& what, const fs::path& path) {
    return {FromErrno(code), what + " " + path.string() + ": " + std::strerror(code)};
}

template <typename Match>
std::vector<fs::path> ListMatching(const fs::path& folder, Match match) {
    std::vector<fs::path> found;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and an error midway ends the walk with
    // what was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so an entry whose type cannot be read is skipped without ending the
        // walk.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (match(it->path().filename().string())) found.push_back(it->path());
    }
    // Directory order is unspecified, so sorting gives callers a repeatable result.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

bool Files::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

FileReadResult Files::ReadAll(const fs::path& path) {
    FileReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        static_cast<FileResult&>(result) = Failure(errno, "Cannot open", path);
        return result;
    }
    struct stat info {};
    // Opening a folder for reading succeeds, so it is caught here, before read would fail on it.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.error = FileError::IoError;
        result.message = "Cannot read " + path.string() + ": is a folder";
        return result;
    }
    char buffer[65536];
    // read may return less than asked, so only 0 means the end. EINTR matches no branch and simply
    // tries again.
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            result.bytes.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // Saved first because close may change errno.
            int code = errno;
            ::close(fd);
            result.bytes.clear();
            static_cast<FileResult&>(result) = Failure(code, "Cannot read", path);
            return result;
        }
    }
    ::close(fd);
    return result;
}

FileResult Files::WriteAtomic(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::path parent = path.parent_path();
    // A failure here shows up below, when the temporary file cannot be created.
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string pattern = path.string() + ".tmp-XXXXXX";
    // mkostemp writes the real name into pattern, which the later unlink and rename calls use. It
    // creates the file for its owner only, hence the fchmod.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Failure(errno, "Cannot create temporary file for", path);
    ::fchmod(fd, 0644);

    // code is passed by value, so close and unlink cannot change the error that gets reported.
    auto fail = [&](int code, const char* what) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return Failure(code, what, path);
    };
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno, "Cannot write");
        }
        // write may take only part of the bytes, so the next round continues after them.
        written += static_cast<size_t>(n);
    }
    // Syncing before the rename keeps a crash from leaving the target name on data that never
    // reached the disk.
    if (::fsync(fd) != 0) return fail(errno, "Cannot sync");
    if (::close(fd) != 0) {
        // The descriptor must not be closed twice, so this path does not go through fail.
        int code = errno;
        ::unlink(pattern.c_str());
        return Failure(code, "Cannot close", path);
    }
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(pattern.c_str());
        return Failure(code, "Cannot replace", path);
    }
    // The rename itself must reach the disk too.
    int dirFd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

FileResult Files::Delete(const fs::path& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return Failure(errno, "Cannot delete", path);
}

std::vector<fs::path> Files::ListWithPrefix(const fs::path& folder, std::string_view prefix) {
    return ListMatching(folder, [&](const std::string& name) { return name.starts_with(prefix); });
}

std::vector<fs::path> Files::ListWithSuffix(const fs::path& folder, std::string_view suffix) {
    return ListMatching(folder, [&](const std::string& name) { return name.ends_with(suffix); });
}

std::string Files::Stem(const fs::path& path) {
    // Trailing separators have to go first, because stem() of "a/b/" is empty.
    return fs::path(LastPathPiece(path.string())).stem().string();
}

std::string Files::LastPathPiece(std::string_view path) {
    size_t end = path.find_last_not_of('/');
    if (end == std::string_view::npos) return {};
    size_t start = path.find_last_of('/', end);
    start = start == std::string_view::npos ? 0 : start + 1;
    return std::string(path.substr(start, end - start + 1));
}

bool Files::IsInsideFolder(const fs::path& folder, const fs::path& path) {
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return false;
    fs::path target = fs::weakly_canonical(fs::absolute(path.is_relative() ? folder / path : path, ec), ec);
    if (ec) return false;
    // Compares whole path elements, so /data-old does not count as inside /data.
    auto [baseEnd, targetIt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (baseEnd == base.end()) return true;
    // A trailing separator on the folder leaves one empty element behind.
    return std::next(baseEnd) == base.end() && baseEnd->empty();
}

}  // namespace Engine
