/*
 * Backs fuzz targets that need real files; a failed mkdtemp or a stream in error aborts the run
 * rather than returning.
 */
#pragma once
// One scratch folder per fuzzing process, removed at exit; inputs are written into it as files.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace Fuzz {

inline const std::filesystem::path& ScratchFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "aerodrome-fuzz-XXXXXX").string();
            // mkdtemp overwrites the six X's in place, so the path is taken from pattern only
            // afterwards.
            if (mkdtemp(pattern.data()) == nullptr) abort();
            path = pattern;
        }
        ~Folder() {
            // The error_code overload keeps a failed removal from throwing out of the destructor.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

inline void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) abort();
}

}  // namespace Fuzz
