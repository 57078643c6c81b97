#!/usr/bin/env python3
"""Writes a promotion server's fixtures folder: the list /ad/1.json and the images it names.

Square ads 1a to 1e (1a advertises this app), one tall ad; still images of 64 x 64 and 300 x 250 pixels,
and an animated 32 x 32 image of three frames (sub-regions, every dispose and blend op).
"""
import json
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def rows(width, height, pixel):
    out = bytearray()
    for y in range(height):
        out.append(0)
        for x in range(width):
            out += bytes(pixel(x, y))
    return bytes(out)


def png(width, height, pixel):
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows(width, height, pixel))) + chunk(b"IEND", b""))


def apng(width, height, frames):
    """frames: (w, h, x, y, num, den, dispose, blend, pixel)"""
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    out += chunk(b"acTL", struct.pack(">II", len(frames), 0))
    seq = 0
    for i, (w, h, x, y, num, den, dispose, blend, pixel) in enumerate(frames):
        out += chunk(b"fcTL", struct.pack(">IIIIIHHBB", seq, w, h, x, y, num, den, dispose, blend))
        seq += 1
        data = zlib.compress(rows(w, h, pixel))
        if i == 0:
            out += chunk(b"IDAT", data)
        else:
            out += chunk(b"fdAT", struct.pack(">I", seq) + data)
            seq += 1
    return out + chunk(b"IEND", b"")


def main(folder):
    adverts = os.path.join(folder, "uploads", "adverts")
    os.makedirs(adverts, exist_ok=True)
    os.makedirs(os.path.join(folder, "ad"), exist_ok=True)
    colours = [(200, 60, 60), (60, 160, 80), (50, 90, 200), (220, 170, 40), (150, 70, 180), (40, 170, 170)]
    for n, c in enumerate(colours):
        with open(os.path.join(adverts, "still%d.png" % n), "wb") as f:
            f.write(png(64, 64, lambda x, y, c=c: (c[0], c[1], (x * 4) & 255, 255)))
    with open(os.path.join(adverts, "wide.png"), "wb") as f:
        f.write(png(300, 250, lambda x, y: (x & 255, y & 255, 128, 255)))
    with open(os.path.join(adverts, "anim.png"), "wb") as f:
        f.write(apng(32, 32, [
            (32, 32, 0, 0, 1, 10, 0, 0, lambda x, y: (30, 30, 120, 255)),
            (16, 16, 8, 8, 1, 10, 2, 1, lambda x, y: (250, 200, 0, 255 if (x + y) % 2 else 128)),
            (12, 20, 20, 4, 5, 10, 1, 0, lambda x, y: (0, 220, 90, 200)),
        ]))
    base = "https://promo.zumbrel.test/uploads/adverts/"
    store = "https://play.google.com/store/apps/details?id="

    def entry(slot, adid, package, image, animated=None):
        e = {"slotid": slot, "adid": adid, "updatetime": 1700000000, "active": True,
             "adurl": store + package, "imgurl": base + image}
        if animated:
            e["animated_imgurl"] = base + animated
        return e

    slots = [
        entry("1a", 101, "com.zumbrel.aerodrome", "still0.png"),
        entry("1b", 102, "com.zumbrel.harbour", "still1.png", "anim.png"),
        entry("1c", 103, "com.zumbrel.rally", "wide.png?v=2"),
        entry("1d", 104, "com.zumbrel.tractor", "still2.png"),
        entry("1e", 105, "zaz.ozuzevezirada.bus", "still3.png"),
        entry("2a", 201, "com.zumbrel.ferry", "still4.png"),
    ]
    with open(os.path.join(folder, "ad", "1.json"), "w") as f:
        json.dump({"slots": slots}, f)
    hostile = [dict(slots[3], slotid=s) for s in ["../x", "/1x", "..\\x", "1a*", "1\u0000b"]]
    hostile.append(dict(slots[3], slotid="1f", imgurl=base + "still2.png/../x"))
    with open(os.path.join(folder, "ad", "hostile.json"), "w") as f:
        json.dump({"slots": slots + hostile}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
