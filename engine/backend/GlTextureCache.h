#pragma once
// Textures by content path, decoded once with stb_image and uploaded to GL; a bad file is reported once.
// A name of a live run-time texture is uploaded from its pixels instead, again whenever they change.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/backend/GlApi.h"
#include "engine/math/Vector2.h"

namespace Engine {

class GlTextureCache {
public:
    // `resolve` turns a content path into a file path.
    explicit GlTextureCache(std::function<std::string(const std::string&)> resolve);
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // 0 when the file is missing or unreadable (an error naming it is logged the first time).
    GLuint Get(const std::string& path);
    // A cube texture from a folder of six faces (CubemapFaces.h); 0 when a face is missing, unreadable or of
    // another size (an error naming it is logged the first time).
    GLuint GetCube(const std::string& folder);
    // Pixel size without uploading; false for a bad file.
    bool Size(const std::string& path, Vector2& size);
    // A 1x1 white texture for untextured draws.
    GLuint White();

private:
    struct Entry {
        GLuint texture = 0;
        int width = 0;
        int height = 0;
        bool failed = false;
        uint64_t revision = 0;
    };
    Entry& Load(const std::string& path);
    GLuint Upload(const std::string& name, const class Texture2D& texture);
    std::function<std::string(const std::string&)> resolve;
    std::map<std::string, Entry> entries;
    GLuint white = 0;
};

}  // namespace Engine
