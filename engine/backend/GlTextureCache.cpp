// Built only with SDL2 and GL (the window backend).
#if AERODROME_HAVE_SDL
#include "engine/backend/GlTextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/CubemapFaces.h"
#include "engine/render/Texture2D.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace Engine {

GlTextureCache::GlTextureCache(std::function<std::string(const std::string&)> r) : resolve(std::move(r)) {}

// The deletes need the GL context that made the textures to be current, so the cache has to be
// destroyed before that context. An entry that failed holds texture 0 and is passed over.
GlTextureCache::~GlTextureCache() {
    for (auto& [path, e] : entries)
        if (e.texture != 0) glDeleteTextures(1, &e.texture);
    if (white != 0) glDeleteTextures(1, &white);
}

// Made on the first call and kept until the cache is destroyed. Only that first call binds the
// texture, so a caller must bind the returned name itself.
GLuint GlTextureCache::White() {
    if (white == 0) {
        const unsigned char pixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // GL's default minifying filter reads mipmaps. With only level 0 present the texture would
        // be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white;
}

// The entry is stored before the file is decoded, so a failure is remembered as well: texture
// stays 0, and the next call returns from the lookup without reading the file or logging again.
// The returned reference stays valid while other entries are added, because std::map does not move
// its nodes.
GlTextureCache::Entry& GlTextureCache::Load(const std::string& path) {
    auto it = entries.find(path);
    if (it != entries.end()) return it->second;
    Entry& e = entries[path];
    std::string file = resolve(path);
    int channels = 0;
    // The final 4 makes stb_image expand every file to RGBA, which is why the row arithmetic below
    // uses four bytes a pixel whatever channels reports.
    stbi_uc* pixels = stbi_load(file.c_str(), &e.width, &e.height, &channels, 4);
    if (pixels == nullptr) {
        e.failed = true;
        Log::Error("texture file '" + path + "' could not be loaded: " + stbi_failure_reason() + " (" + file + ")");
        return e;
    }
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Image rows run top to bottom; GL's first row is the bottom one, so v = 0 is the image's bottom.
    std::vector<stbi_uc> flipped(static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4);
    // With a height of 3, output row 0 comes from image row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int y = 0; y < e.height; ++y)
        std::copy(pixels + static_cast<size_t>(e.height - 1 - y) * e.width * 4,
                  pixels + static_cast<size_t>(e.height - y) * e.width * 4, flipped.begin() + static_cast<long>(y) * e.width * 4);
    stbi_image_free(pixels);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // Has to follow the upload of level 0, from which the smaller levels are made. The trilinear
    // filter set next needs them all.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return e;
}

// An unchanged revision returns the existing texture without touching GL. After a change the same
// GL name is given new storage, so a name handed out earlier shows the new pixels.
GLuint GlTextureCache::Upload(const std::string& name, const Texture2D& texture) {
    Entry& e = entries[name];
    if (e.texture != 0 && e.revision == texture.revision() && e.width == texture.width()) return e.texture;
    if (e.texture == 0) glGenTextures(1, &e.texture);
    e.width = texture.width();
    e.height = texture.height();
    e.revision = texture.revision();
    const std::string& pixels = texture.pixels();
    std::vector<unsigned char> flipped(pixels.size());
    // The copy reads height rows of this many bytes, so pixels must hold at least width * height *
    // 4. For a 2x2 texture row is 8, and output row 0 takes bytes 8 to 15.
    size_t row = static_cast<size_t>(e.width) * 4;
    for (int y = 0; y < e.height; ++y)
        std::copy(pixels.begin() + static_cast<long>((e.height - 1 - y) * row),
                  pixels.begin() + static_cast<long>((e.height - y) * row), flipped.begin() + static_cast<long>(y * row));
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // Linear filtering without mipmaps means a changed texture needs no new mipmap chain. File
    // textures, in contrast, are mipmapped and repeat.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return e.texture;
}

GLuint GlTextureCache::Get(const std::string& path) {
    if (path.empty()) return 0;
    // Looked up before the files, so a live run-time texture hides a file with the same path, and
    // its revision is checked on each call.
    if (const Texture2D* runtimeTexture = Texture2D::Find(path)) return Upload(path, *runtimeTexture);
    return Load(path).texture;
}

GLuint GlTextureCache::GetCube(const std::string& folder) {
    if (folder.empty()) return 0;
    // Cube and flat textures share one map. The prefix keeps a folder's cube apart from a flat
    // texture asked for by the same path.
    const std::string key = "cube:" + folder;
    auto it = entries.find(key);
    if (it != entries.end()) return it->second.texture;
    Entry& e = entries[key];
    std::vector<stbi_uc*> faces;
    std::string problem;
    for (const char* name : CubemapFaceFiles) {
        std::string path = folder + "/" + name;
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load(resolve(path).c_str(), &w, &h, &channels, 4);
        // e.width is still 0 at the first face, so that face is only checked for being square and
        // then sets the size. If it is 256x256, a second face of 128x128 is refused.
        if (pixels == nullptr) problem = "'" + path + "' could not be loaded: " + stbi_failure_reason();
        else if (w != h || (!faces.empty() && w != e.width)) problem = "'" + path + "' is not square or not the size of the others";
        // A face that decoded but has the wrong size is kept here too, before the loop stops, so
        // that the loop at the end frees it.
        if (pixels != nullptr) faces.push_back(pixels);
        if (!problem.empty()) break;
        e.width = e.height = w;
    }
    // Nothing is created in GL until all the faces have passed, since a cube map is complete only
    // with six square faces of equal size.
    if (problem.empty()) {
        glGenTextures(1, &e.texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, e.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL's face order is ours, and its lookup reads each face's first row as its top edge.
        for (int i = 0; i < 6; ++i)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, faces[static_cast<size_t>(i)]);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    } else {
        // The entry stays in the map with texture 0, so later calls return 0 without decoding the
        // faces again.
        e.failed = true;
        Log::Error("cube texture '" + folder + "': " + problem);
    }
    // Reached on success and failure alike. glTexImage2D has already copied the pixels, so they
    // can go.
    for (stbi_uc* pixels : faces) stbi_image_free(pixels);
    return e.texture;
}

// Asks the run-time texture first, then the cached entry, then the file. When the result is false,
// size is left as it was.
bool GlTextureCache::Size(const std::string& path, Vector2& size) {
    if (path.empty()) return false;
    if (const Texture2D* runtimeTexture = Texture2D::Find(path)) {
        size = {static_cast<float>(runtimeTexture->width()), static_cast<float>(runtimeTexture->height())};
        return true;
    }
    auto it = entries.find(path);
    if (it != entries.end()) {
        if (it->second.failed) return false;
        size = {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
        return true;
    }
    int w = 0, h = 0, c = 0;
    // Reads only the image header and stores no entry, so a file not yet loaded is opened again on
    // each call. Damaged pixel data can still make Load fail after a size was given here.
    if (!stbi_info(resolve(path).c_str(), &w, &h, &c)) return false;
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

}  // namespace Engine

#endif  // AERODROME_HAVE_SDL
