/*
 * Stores the advert records as a compact big-endian byte string and reads them back. Encode and
 * Decode visit the fields in the same order with no tags between them, so any change to one needs
 * the same change in the other, and a new Version to keep older data from being misread. Decode
 * gives either a complete result or none.
 */
#include "game/crosspromo/IASDataCodec.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "game/crosspromo/IASFileNames.h"

namespace {

constexpr std::string_view Magic = "IASD";

// Every wider number is built from U8 calls with the high byte first, so the bytes do not depend
// on the machine: U32(258) writes 0, 0, 1, 2.
class Writer {
public:
    void U8(uint8_t v) { out.push_back(char(v)); }
    void U16(uint16_t v) { U8(uint8_t(v >> 8)), U8(uint8_t(v)); }
    void U32(uint32_t v) { U16(uint16_t(v >> 16)), U16(uint16_t(v)); }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void I64(int64_t v) { U32(uint32_t(uint64_t(v) >> 32)), U32(uint32_t(uint64_t(v))); }
    void Text(const std::string& s) {
        U32(uint32_t(s.size()));
        out += s;
    }
    std::string out;
};

// Mirrors Writer, testing the remaining length before each read. A failed wide read may already
// have consumed some bytes, so the caller has to give up.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes(bytes) {}
    bool U8(uint8_t& v) {
        if (left() < 1) return false;
        v = uint8_t(bytes[at++]);
        return true;
    }
    bool U16(uint16_t& v) {
        uint8_t a, b;
        if (!U8(a) || !U8(b)) return false;
        v = uint16_t((a << 8) | b);
        return true;
    }
    bool U32(uint32_t& v) {
        uint16_t a, b;
        if (!U16(a) || !U16(b)) return false;
        v = (uint32_t(a) << 16) | b;
        return true;
    }
    bool I32(int& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = int32_t(u);
        return true;
    }
    bool I64(int64_t& v) {
        uint32_t a, b;
        if (!U32(a) || !U32(b)) return false;
        v = int64_t((uint64_t(a) << 32) | b);
        return true;
    }
    bool Text(std::string& s) {
        uint32_t n;
        // Both limits are tested before the string is assigned, so a false length cannot cause a
        // huge allocation or a read past the end.
        if (!U32(n) || n > IASDataCodec::MaxStringBytes || n > left()) return false;
        s.assign(bytes.substr(at, n));
        at += n;
        return true;
    }
    size_t left() const { return bytes.size() - at; }

private:
    std::string_view bytes;
    size_t at = 0;
};

// These bits are part of the stored format, so existing values must keep their meaning. Animated,
// TextureReady and Active together are stored as 1 + 4 + 32 = 37.
enum Flag : uint8_t {
    Animated = 1,
    FileCached = 2,
    TextureReady = 4,
    Installed = 8,
    Self = 16,
    Active = 32,
    Downloading = 64,
};

}  // namespace

std::string IASDataCodec::Encode(const IAS_Manager::AdJsonFileData& data) {
    Writer w;
    w.out = Magic;
    w.U8(Version);
    w.U32(uint32_t(data.slotInts.size()));
    for (const auto& shape : data.slotInts) {
        w.I32(shape.slotInt);
        w.I32(shape.lastSlotId);
        w.I32(shape.lastBackscreenId);
        w.U32(uint32_t(shape.advert.size()));
        for (const auto& ad : shape.advert) {
            w.I32(ad.adUniqueId);
            w.U16(uint16_t(ad.slotChar));
            w.Text(ad.fileName);
            w.U8(uint8_t((ad.hasAnimatedImage ? Animated : 0) | (ad.isTextureFileCached ? FileCached : 0) |
                         (ad.isTextureReady ? TextureReady : 0) | (ad.isInstalled ? Installed : 0) |
                         (ad.isSelf ? Self : 0) | (ad.isActive ? Active : 0) | (ad.isDownloading ? Downloading : 0)));
            w.I64(ad.lastUpdated);
            w.I64(ad.newUpdateTime);
            w.Text(ad.imgUrl);
            w.Text(ad.adUrl);
            w.Text(ad.packageName);
            w.I32(ad.adTextureId);
        }
    }
    return w.out;
}

std::optional<IAS_Manager::AdJsonFileData> IASDataCodec::Decode(std::string_view bytes) {
    // substr shortens itself on brief input, so fewer than four bytes simply fail to match.
    if (bytes.substr(0, Magic.size()) != Magic) return std::nullopt;
    Reader r(bytes.substr(Magic.size()));
    uint8_t version;
    uint32_t shapes;
    // At most one record per entry of IASAdSizes is accepted, which is two.
    if (!r.U8(version) || version != Version || !r.U32(shapes) || shapes > std::size(IASAdSizes)) return std::nullopt;
    IAS_Manager::AdJsonFileData data;
    for (uint32_t s = 0; s < shapes; ++s) {
        IAS_Manager::AdSlotData shape;
        uint32_t ads;
        if (!r.I32(shape.slotInt) || !r.I32(shape.lastSlotId) || !r.I32(shape.lastBackscreenId) || !r.U32(ads))
            return std::nullopt;
        // Widening to 64 bits first matters for the lowest int, whose absolute value does not fit
        // in an int.
        if (std::abs(int64_t(shape.lastSlotId)) > MaxPosition || std::abs(int64_t(shape.lastBackscreenId)) > MaxPosition ||
            ads > MaxAdsPerShape)
            return std::nullopt;
        for (uint32_t a = 0; a < ads; ++a) {
            IAS_Manager::AdData ad;
            uint16_t slotChar;
            uint8_t flags;
            if (!r.I32(ad.adUniqueId) || !r.U16(slotChar) || !r.Text(ad.fileName) || !r.U8(flags) ||
                !r.I64(ad.lastUpdated) || !r.I64(ad.newUpdateTime) || !r.Text(ad.imgUrl) || !r.Text(ad.adUrl) ||
                !r.Text(ad.packageName) || !r.I32(ad.adTextureId))
                return std::nullopt;
            // Seven flags are defined, so a set top bit means the byte was not written by Encode.
            if (flags >= 128) return std::nullopt;
            // A record that only holds its letter (an entry that lacked a value) has no file name.
            if (!ad.fileName.empty() && !IASFileNames::IsAllowedFileName(ad.fileName)) return std::nullopt;
            ad.slotChar = char16_t(slotChar);
            ad.hasAnimatedImage = flags & Animated;
            ad.isTextureFileCached = flags & FileCached;
            ad.isTextureReady = flags & TextureReady;
            ad.isInstalled = flags & Installed;
            ad.isSelf = flags & Self;
            ad.isActive = flags & Active;
            ad.isDownloading = flags & Downloading;
            shape.advert.push_back(std::move(ad));
        }
        data.slotInts.push_back(std::move(shape));
    }
    // Leftover bytes mean the data does not match this layout, so the whole result is refused.
    if (r.left() != 0) return std::nullopt;
    return data;
}
