// Icon files: the 32x32 16-colour Windows icons the archive unpacks (the drop caps of the text
// cards and the letters of the credits), checked, decoded and put on the screen pixel by pixel.
#include "media/media.h"

namespace media {

namespace {

constexpr uint32_t IconFileSize = 766;
constexpr size_t HeaderBytes = 6;          // reserved, type, image count: never looked at
constexpr size_t EntryBytes = 16;          // the first directory entry
constexpr uint32_t ImageFromEnd = 640;     // the colour image sits this far before the end
constexpr size_t RowBytes = IconSize / 2;  // two pixels a byte

// The file's first 22 bytes: the header and the first directory entry.
struct IconHead {
    std::array<uint8_t, HeaderBytes + EntryBytes> Bytes{};
    uint8_t Width() const { return Bytes[HeaderBytes]; }
    uint8_t Height() const { return Bytes[HeaderBytes + 1]; }
    uint8_t Colours() const { return Bytes[HeaderBytes + 2]; }
};

// Reads the header and the first directory entry; false when the file gives fewer bytes.
bool ReadHead(pc::FileHandle handle, IconHead& head) {
    size_t got = 0;
    return pc::ReadFile(handle, head.Bytes.data(), head.Bytes.size(), got) == 0 && got == head.Bytes.size();
}

}  // namespace

// The readers here test their files themselves: a bad or missing icon is skipped without a
// word, and every handle opened is closed again, so no error is left for the next file call.
bool IconFileValid(std::string_view fileName) {
    pc::FileHandle handle = pc::NoFile;
    if (pc::OpenFile(fileName, handle) != 0) return false;
    uint32_t size = 0;
    IconHead head;
    bool valid = pc::GetFileSize(handle, size) == 0 && size == IconFileSize && ReadHead(handle, head) &&
                 head.Width() == IconSize && head.Height() == IconSize && head.Colours() == 16;
    pc::CloseFile(handle);
    return valid;
}

IconGrid DecodeIcon(const uint8_t* image, size_t length) {
    IconGrid grid{};
    // The file's first row is the picture's bottom row; the high half of a byte is the left
    // pixel of its pair. Bytes past `length` count as colour 0.
    for (size_t i = 0; i < IconImageBytes; ++i) {
        uint8_t pair = i < length ? image[i] : 0;
        size_t row = IconSize - 1 - i / RowBytes;
        size_t column = 2 * (i % RowBytes);
        grid[row][column] = IconColourMap[pair >> 4];
        grid[row][column + 1] = IconColourMap[pair & 0x0F];
    }
    return grid;
}

IconGrid LoadIcon(std::string_view fileName) {
    std::array<uint8_t, IconImageBytes> image{};
    size_t got = 0;
    pc::FileHandle handle = pc::NoFile;
    if (pc::OpenFile(fileName, handle) == 0) {
        // A read that fails after the check leaves the rest of the image black.
        IconHead head;
        uint32_t size = 0;
        if (ReadHead(handle, head) && pc::GetFileSize(handle, size) == 0 && size >= ImageFromEnd &&
            pc::SeekFile(handle, size - ImageFromEnd) == 0 &&
            pc::ReadFile(handle, image.data(), image.size(), got) != 0) {
            got = 0;
        }
        pc::CloseFile(handle);
    }
    return DecodeIcon(image.data(), got);
}

void PaintIcon(int16_t x, int16_t y, const IconGrid& grid) {
    // No transparency: the whole square replaces what was under it.
    for (size_t row = 0; row < IconSize; ++row) {
        for (size_t column = 0; column < IconSize; ++column) {
            pc::PutPixel(x + static_cast<int>(column), y + static_cast<int>(row), grid[row][column]);
        }
    }
}

void DrawIcon(std::string_view fileName, int16_t x, int16_t y) {
    if (!IconFileValid(fileName)) return;
    pc::SetFillColour(pc::LightGrey);
    PaintIcon(x, y, LoadIcon(fileName));
}

}  // namespace media
