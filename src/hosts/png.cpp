// The PNG writer of screenshots, script shots and the desktop icon: 8-bit RGB, one deflated
// IDAT on zlib, and a pHYs chunk for a pixel aspect other than 1.
#include "hosts/shared.h"
#include "hosts/hosts.h"

#include <zlib.h>

#include <vector>

namespace hosts {

namespace {

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, &out[start], static_cast<uInt>(out.size() - start));
    PutBig32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool SavePng(const std::string& path, int width, int height, const uint8_t* rgb, double aspect) {
    // Each row is filter byte 0 (none) and its RGB bytes, the whole deflated in one piece.
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + static_cast<size_t>(y) * row, rgb + static_cast<size_t>(y + 1) * row);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // The default level: level 9 takes several times as long for a tenth fewer bytes, and the
    // music waits for it.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    if (aspect < 0.999999 || aspect > 1.000001) {
        // pHYs with no unit gives the pixel aspect: x and y pixels a unit length.
        std::vector<uint8_t> phys;
        PutBig32(phys, 10000);
        PutBig32(phys, static_cast<uint32_t>(10000 * aspect + 0.5));
        phys.push_back(0);
        PutChunk(png, "pHYs", phys);
    }
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});

    return ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), 0666);
}

}  // namespace hosts
