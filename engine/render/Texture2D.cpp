/*
 * Keeps a run-time texture's CPU pixels and a registry from generated names to live textures. The
 * constructor registers the object under a fresh name and the destructor removes it, so a pointer
 * from Find lasts only as long as its texture. Each successful pixel change, and each Compress,
 * bumps the revision counter.
 */
#include "engine/render/Texture2D.h"

#include <map>

#include "engine/core/StaticsRegistry.h"
#include "engine/io/Images.h"

namespace Engine {

namespace {

struct Live {
    std::map<std::string, const Texture2D*, std::less<>> byName;
    uint64_t nextId = 1;
    void clear() {
        byName.clear();
        nextId = 1;
    }
};

Live& Textures() { return RuntimeStatic<Live>(); }

}  // namespace

// A size of zero or less becomes 1, so there is at least one pixel: 0 x 5 gives 1 x 5 and 20
// bytes.
Texture2D::Texture2D(int width, int height)
    : w(width > 0 ? width : 1), h(height > 0 ? height : 1), rgba(static_cast<size_t>(w) * h * 4, '\0') {
    textureName = "runtime-texture:" + std::to_string(Textures().nextId++);
    Textures().byName[textureName] = this;
}

Texture2D::~Texture2D() { Textures().byName.erase(textureName); }

bool Texture2D::LoadImage(std::string_view bytes) {
    ImageDecodeResult decoded = Images::Decode(bytes);
    if (!decoded.image) return false;
    w = decoded.image->width;
    h = decoded.image->height;
    rgba = std::move(decoded.image->pixels);
    compressed = false;
    ++changes;
    return true;
}

bool Texture2D::SetPixels(std::string rgba8) {
    if (rgba8.size() != rgba.size()) return false;
    rgba = std::move(rgba8);
    compressed = false;
    ++changes;
    return true;
}

void Texture2D::Compress(bool) {
    compressed = true;
    ++changes;
}

const Texture2D* Texture2D::Find(std::string_view name) {
    auto& live = Textures().byName;
    auto it = live.find(name);
    return it == live.end() ? nullptr : it->second;
}

}  // namespace Engine
