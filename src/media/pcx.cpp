// The VGA picture mode: BIOS mode switches, loading the 256 colour registers, decoding a
// 256-colour PCX file into the picture memory, and the fade to black.
#include "media/media.h"
#include "session/session.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace media {

namespace {

// The read buffer of the decoder: as large as one DOS read may be, so the pictures are
// read in one go, header and palette included.
constexpr size_t PcxBlock = 65521;
constexpr uint32_t PcxHeaderSize = 128;
constexpr uint32_t PcxTrailerSize = 769;  // the marker byte and 768 palette bytes
constexpr uint8_t PaletteMarker = 0x0C;
constexpr uint8_t FirstCountByte = 192;

// The decoder stores whole 16-byte pieces and looks at its input 64 bytes at a time: the read
// buffer has room for a look past its data, the decode buffer for a store of 16 that ends past
// the picture followed by a run's 64.
constexpr size_t ReadSlack = 64;
constexpr auto PictureEnd = static_cast<size_t>(pc::PictureBytes);
constexpr size_t StoreSlack = 16 + 64;

constexpr uint16_t DacReadIndex = 0x3C7, DacWriteIndex = 0x3C8, DacData = 0x3C9;
constexpr uint16_t InputStatus = 0x3DA;
constexpr uint8_t RetraceBit = 0x08;

// Where the next decoded byte goes, and a count byte whose value byte is still to come. The
// pixels go to a buffer of their own, copied to the picture memory when the data is decoded:
// the stores past the last pixel must not reach the screen, which keeps what it had there.
struct Decoder {
    uint8_t* Out = nullptr;
    size_t Output = 0;
    bool Pending = false;
    unsigned Count = 0;
};

// Sixteen bytes as two 8-byte moves, wherever `to` and `from` lie.
void Store16(uint8_t* to, const uint8_t* from) {
    uint64_t low, high;
    std::memcpy(&low, from, 8);
    std::memcpy(&high, from + 8, 8);
    std::memcpy(to, &low, 8);
    std::memcpy(to + 8, &high, 8);
}

// Sixteen copies of every byte value: a run is stored as whole pieces of these.
constexpr std::array<std::array<uint8_t, 16>, 256> RunPieces = [] {
    std::array<std::array<uint8_t, 16>, 256> pieces{};
    for (size_t value = 0; value < pieces.size(); ++value)
        for (uint8_t& b : pieces[value]) b = static_cast<uint8_t>(value);
    return pieces;
}();

// A run of at most 63 pixels as four pieces or one; the pieces past its end are overwritten
// by what follows.
void StoreRun(uint8_t* to, uint8_t value, unsigned count) {
    const uint8_t* piece = RunPieces[value].data();
    Store16(to, piece);
    if (count > 16) {
        Store16(to + 16, piece);
        Store16(to + 32, piece);
        Store16(to + 48, piece);
    }
}

// Bit k set when byte k of the 64 at `bytes` has its top two bits set: a count byte, unless a
// count byte before it makes it a value.
uint64_t CountByteCandidates(const uint8_t* bytes) {
    uint64_t mask = 0;
    for (int word = 0; word < 8; ++word) {
        uint64_t eight;
        std::memcpy(&eight, bytes + 8 * word, 8);
        uint64_t tops = (eight & eight << 1 & 0x8080808080808080ull) >> 7;
        mask |= (tops * 0x0102040810204080ull) >> 56 << (8 * word);
    }
    return mask;
}

// Of the candidates, the count bytes: in a row of candidates every second one is the value of
// the one before it, starting with the first of the row unless a count byte ends the chunk
// before (`carry`, updated for the next chunk). The row starts are found with one addition
// whose carries run along each row.
uint64_t CountBytes(uint64_t candidates, uint64_t& carry) {
    constexpr uint64_t Even = 0x5555555555555555ull;
    candidates &= ~carry;
    uint64_t follows = candidates << 1 | carry;
    uint64_t oddStarts = candidates & ~Even & ~follows;
    uint64_t sum = oddStarts + candidates;
    carry = sum < candidates;
    uint64_t values = (Even ^ sum << 1) & follows;
    return candidates & ~values;
}

// One block of data: the pixels between count bytes are copied as stretches, each run stored
// as a whole, both without a test per pixel; pixels past the 64,000 bytes of the picture are
// dropped. `data` has ReadSlack readable bytes past `length`.
void DecodeBlock(Decoder& d, const uint8_t* data, size_t length) {
    if (d.Output >= PictureEnd || length == 0) return;
    if (d.Pending) {
        StoreRun(d.Out + d.Output, data[0], d.Count);
        d.Output += d.Count;
        d.Pending = false;
        ++data;
        --length;
    }
    uint8_t* out = d.Out;
    size_t o = d.Output, stretch = 0;  // stretch: where the pixels since the last run start
    uint64_t carry = 0;
    for (size_t base = 0; base < length && o < PictureEnd; base += 64) {
        size_t left = length - base;
        uint64_t valid = left >= 64 ? ~0ull : (1ull << left) - 1;
        uint64_t counts = CountBytes(CountByteCandidates(data + base) & valid, carry);
        // A count byte ending the block takes its value byte from the next one.
        if (left <= 64 && (counts >> (left - 1) & 1) != 0) {
            counts &= ~(1ull << (left - 1));
            d.Pending = true;
            d.Count = data[length - 1] - FirstCountByte;
        }
        for (; counts != 0; counts &= counts - 1) {
            size_t at = base + static_cast<size_t>(__builtin_ctzll(counts));
            size_t pixels = at - stretch;
            Store16(out + o, data + stretch);
            if (pixels > 16) {
                if (pixels >= PictureEnd - o) {
                    std::memcpy(out + o, data + stretch, PictureEnd - o);
                    o = PictureEnd;
                    break;
                }
                std::memcpy(out + o, data + stretch, pixels);
            }
            o += pixels;
            unsigned count = data[at] - FirstCountByte;
            StoreRun(out + o, data[at + 1], count);
            o += count;
            stretch = at + 2;
            if (o >= PictureEnd) break;
        }
    }
    if (o < PictureEnd) {
        size_t pixels = length - (d.Pending ? 1 : 0) - stretch;
        std::memcpy(out + o, data + stretch, std::min(pixels, PictureEnd - o));
        o += pixels;
    }
    d.Output = o;
}

// The picture as decoded, before it goes to the picture memory.
std::array<uint8_t, PictureEnd + StoreSlack> DecodedPixels{};

// One read of up to `length` bytes; the ReadSlack bytes after what was read are cleared, so
// the decoder's look past its data sees known bytes.
size_t ReadBlock(pc::FileHandle file, uint8_t* into, size_t length) {
    size_t got = 0;
    session::CheckFile(pc::ReadFile(file, into, length, got));
    std::memset(into + got, 0, ReadSlack);
    return got;
}

// A fixed-size read: fewer bytes than asked for is a read error, as for a typed file.
void ReadExactly(pc::FileHandle file, void* into, size_t length) {
    size_t got = 0;
    session::CheckFile(pc::ReadFile(file, into, length, got));
    if (got < length) session::StopWithFileError(pc::dos::DiskReadError);
}

void GiveUp(pc::FileHandle file) {
    PcxFailed = true;
    session::CheckFile(pc::CloseFile(file));
}

// The start and the end of one vertical retrace.
void WaitForRetrace() {
    while ((pc::InPort(InputStatus) & RetraceBit) == 0) {
    }
    while ((pc::InPort(InputStatus) & RetraceBit) != 0) {
    }
}

}  // namespace

void SetVideoMode(uint8_t mode) { pc::SetBiosVideoMode(mode); }

void SetVgaPalette(const Palette& palette) { pc::LoadColourRegisters(0, 256, palette.data()); }

void LoadPcx(std::string_view fileName) {
    PcxFailed = false;
    pc::FileHandle file = pc::NoFile;
    if (pc::OpenFile(fileName, file) != 0) {
        PcxFailed = true;
        return;
    }
    uint32_t size = 0;
    session::CheckFile(pc::GetFileSize(file, size));
    const size_t block = std::min<size_t>(size, PcxBlock);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[block + ReadSlack]);
    if (!buffer) session::StopOutOfMemory();

    size_t got = ReadBlock(file, buffer.get(), block);
    // The header's first two bytes are a fixed-size read.
    if (got < 2) session::StopWithFileError(pc::dos::DiskReadError);
    if (buffer[1] < 5) return GiveUp(file);
    // A file too short to hold the header and the palette trailer has no image data at all.
    if (size < PcxHeaderSize + PcxTrailerSize) return GiveUp(file);
    const size_t dataEnd = size - PcxTrailerSize;

    uint8_t* screen = pc::PictureMemory();
    Decoder decoder;
    decoder.Out = DecodedPixels.data();
    size_t position = 0;  // the file offset where the block in the buffer ends
    for (;;) {
        const size_t start = position;
        position += got;
        // Only the data: never the header or the trailer.
        const size_t first = std::max<size_t>(start, PcxHeaderSize), last = std::min(position, dataEnd);
        if (last > first) DecodeBlock(decoder, buffer.get() + (first - start), last - first);
        if (got < block || position >= dataEnd) break;
        got = ReadBlock(file, buffer.get(), block);
    }
    std::memcpy(screen, decoder.Out, std::min(decoder.Output, PictureEnd));

    const bool inBuffer = position == size && got == size;  // the file in one read
    uint8_t marker = 0;
    if (inBuffer) {
        marker = buffer[dataEnd];
    } else {
        session::CheckFile(pc::SeekFile(file, static_cast<uint32_t>(dataEnd)));
        ReadExactly(file, &marker, 1);
    }
    if (marker != PaletteMarker) return GiveUp(file);
    if (inBuffer)
        std::memcpy(PicturePalette.data(), buffer.get() + dataEnd + 1, PicturePalette.size());
    else
        ReadExactly(file, PicturePalette.data(), PicturePalette.size());
    for (uint8_t& value : PicturePalette) value = static_cast<uint8_t>(value >> 2);
    session::CheckFile(pc::CloseFile(file));
}

// Works on whatever the colour registers hold, one step down at a time, each read and each
// write after a retrace so the change is never seen half done.
void FadeOutPalette() {
    Palette values{};
    for (int step = 0; step < 64; ++step) {
        WaitForRetrace();
        pc::OutPort(DacReadIndex, 0);
        for (uint8_t& value : values) value = pc::InPort(DacData);
        for (uint8_t& value : values)
            if (value != 0) --value;
        WaitForRetrace();
        pc::OutPort(DacWriteIndex, 0);
        for (uint8_t value : values) pc::OutPort(DacData, value);
    }
}

}  // namespace media
