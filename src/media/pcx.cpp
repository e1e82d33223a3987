// The VGA picture mode: BIOS mode switches, loading the 256 colour registers, decoding a
// 256-colour PCX file straight into the picture memory, and the fade to black.
// Called by ShowPicture (screen kit), the intro and the exit screen.
#include "media/media.h"
#include "shell/shell.h"

#include <cstring>
#include <memory>
#include <new>

namespace media {

namespace {

// The read buffer of the decoder: as large as one DOS read may be.
constexpr size_t PcxBlock = 65521;
constexpr uint32_t PcxHeaderSize = 128;
constexpr uint32_t PcxTrailerSize = 769;   // the marker byte and 768 palette bytes
constexpr uint8_t PaletteMarker = 0x0C;
constexpr uint8_t FirstCountByte = 192;

constexpr uint16_t DacReadIndex = 0x3C7, DacWriteIndex = 0x3C8, DacData = 0x3C9;
constexpr uint16_t InputStatus = 0x3DA;
constexpr uint8_t RetraceBit = 0x08;

// Where the next decoded byte goes, and a count byte whose value byte is still to come.
struct Decoder {
    size_t Output = 0;
    bool Pending = false;
    int Count = 0;
};

// Pixels past the 64,000 bytes of the picture screen are dropped: a picture larger than
// 320x200 must not write beyond the video memory.
void WriteRun(Decoder& d, uint8_t* screen, uint8_t value, int count) {
    constexpr auto end = static_cast<size_t>(platform::PictureBytes);
    uint8_t* out = screen + d.Output;
    if (d.Output + static_cast<size_t>(count) <= end) {
        // Runs are short: a plain loop beats a call for most of them.
        for (int i = 0; i < count; ++i) out[i] = value;
    } else if (d.Output < end) {
        std::memset(out, value, end - d.Output);
    }
    d.Output += static_cast<size_t>(count);
}

// True when none of eight bytes is a count byte (192 or more: its top two bits set).
inline bool EightPixels(uint64_t bytes) { return (bytes & bytes << 1 & 0x8080808080808080ull) == 0; }

// One test of the screen's end a run, not one a pixel; stretches of single pixels go eight at
// a time.
void DecodeBlock(Decoder& d, uint8_t* screen, const uint8_t* data, size_t length) {
    constexpr auto end = static_cast<size_t>(platform::PictureBytes);
    size_t i = 0;
    if (d.Pending && length > 0) {
        WriteRun(d, screen, data[i++], d.Count);
        d.Pending = false;
    }
    while (i < length) {
        uint64_t eight = 0;
        if (i + 8 <= length && d.Output + 8 <= end) {
            std::memcpy(&eight, data + i, 8);
            if (EightPixels(eight)) {
                std::memcpy(screen + d.Output, &eight, 8);
                i += 8;
                d.Output += 8;
                continue;
            }
        }
        uint8_t b = data[i++];
        if (b < FirstCountByte) {
            if (d.Output < end) screen[d.Output] = b;
            ++d.Output;
            continue;
        }
        d.Count = b - FirstCountByte;
        if (i == length) {  // the value byte comes with the next read
            d.Pending = true;
            return;
        }
        WriteRun(d, screen, data[i++], d.Count);
    }
}

// A fixed-size read: fewer bytes than asked for is a read error, as for a typed file.
void ReadExactly(platform::FileHandle file, void* into, size_t length) {
    size_t got = 0;
    shell::CheckFile(platform::ReadFile(file, into, length, got));
    if (got < length) shell::StopWithFileError(platform::dos::DiskReadError);
}

void GiveUp(platform::FileHandle file) {
    PcxFailed = true;
    shell::CheckFile(platform::CloseFile(file));
}

// The start and the end of one vertical retrace.
void WaitForRetrace() {
    while ((platform::InPort(InputStatus) & RetraceBit) == 0) {
    }
    while ((platform::InPort(InputStatus) & RetraceBit) != 0) {
    }
}

}  // namespace

void SetVideoMode(uint8_t mode) { platform::SetBiosVideoMode(mode); }

void SetVgaPalette(const Palette& palette) { platform::LoadColourRegisters(0, 256, palette.data()); }

void LoadPcx(std::string_view fileName) {
    PcxFailed = false;
    platform::FileHandle file = platform::NoFile;
    if (platform::OpenFile(fileName, file) != 0) {
        PcxFailed = true;
        return;
    }
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[PcxBlock]);
    if (!buffer) shell::StopOutOfMemory();

    uint8_t header[2] = {};
    ReadExactly(file, header, sizeof header);
    if (header[1] < 5) return GiveUp(file);

    uint32_t size = 0;
    shell::CheckFile(platform::GetFileSize(file, size));
    // A file too short to hold the header and the palette trailer has no image data at all.
    if (size < PcxHeaderSize + PcxTrailerSize) return GiveUp(file);
    const uint32_t dataEnd = size - PcxTrailerSize;

    shell::CheckFile(platform::SeekFile(file, PcxHeaderSize));
    uint32_t position = PcxHeaderSize;
    uint8_t* screen = platform::PictureMemory();
    Decoder decoder;
    for (;;) {
        size_t got = 0;
        shell::CheckFile(platform::ReadFile(file, buffer.get(), PcxBlock, got));
        position += static_cast<uint32_t>(got);
        size_t usable = got;
        if (position > dataEnd) usable -= position - dataEnd;  // never decode the trailer
        DecodeBlock(decoder, screen, buffer.get(), usable);
        if (got < PcxBlock || position >= dataEnd) break;
    }

    shell::CheckFile(platform::SeekFile(file, dataEnd));
    uint8_t marker = 0;
    ReadExactly(file, &marker, 1);
    if (marker != PaletteMarker) return GiveUp(file);
    ReadExactly(file, PicturePalette.data(), PicturePalette.size());
    for (uint8_t& value : PicturePalette) value = static_cast<uint8_t>(value >> 2);
    shell::CheckFile(platform::CloseFile(file));
}

// Works on whatever the colour registers hold, one step down at a time, each read and each
// write after a retrace so the change is never seen half done.
void FadeOutPalette() {
    Palette values{};
    for (int step = 0; step < 64; ++step) {
        WaitForRetrace();
        platform::OutPort(DacReadIndex, 0);
        for (uint8_t& value : values) value = platform::InPort(DacData);
        for (uint8_t& value : values)
            if (value != 0) --value;
        WaitForRetrace();
        platform::OutPort(DacWriteIndex, 0);
        for (uint8_t value : values) platform::OutPort(DacData, value);
    }
}

}  // namespace media
