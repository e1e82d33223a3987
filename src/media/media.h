// Media and devices: VGA picture mode, palettes and PCX pictures; icon files; the module player
// component that plays the music and the voice sample in the background.
#pragma once

#include "pc/pc.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace media {

// ---------------------------------------------------------------------------------------------
// Module player (MiniMod on libxmp)

// Device numbers: 0 the PC speaker, 7 a Sound Blaster, 15 no sound.
constexpr uint16_t PcSpeaker = 0, SoundBlaster = 7, NoSound = 15;

void DetectSoundDevices();
// Channel 4 first, channel 1 last; 0 to 255.
void SetChannelVolumes(uint8_t channel4, uint8_t channel3, uint8_t channel2, uint8_t channel1);
// result: 0 playing, 1 missing or unreadable, 2 a module already plays, 4 out of memory.
void PlayModule(uint16_t& result, uint16_t device, uint16_t rate, uint16_t effects, uint16_t endMode,
                std::string_view fileName);
void StopModule();
void GetSongPosition(bool& stopped, uint16_t& speed, uint16_t& position, uint16_t& rowOffset);
// Levels 0 to 64, channel 4 first, channel 1 last.
void GetChannelLevels(uint8_t& channel4, uint8_t& channel3, uint8_t& channel2, uint8_t& channel1);
// result: 0 playing, 1 missing, 2 out of memory.
void PlaySample(uint16_t& result, uint16_t period, std::string_view fileName);

// The renderer PlayModule hands to pc::StartAudio: `count` interleaved stereo 16-bit
// frames at the mixing rate, one song tick at a time. The host calls it with the audio lock
// held; tests and benchmarks call it directly, on the headless host without letting virtual
// time pass, to render the music deterministically. Silence while no module plays.
void RenderMusic(int16_t* frames, int count);

}  // namespace media

namespace media {

// ---------------------------------------------------------------------------------------------
// VGA picture mode, palettes and PCX pictures

using Palette = std::array<uint8_t, 768>;

inline Palette PicturePalette{};      // the palette of the picture shown last (6-bit values)
inline const Palette BlackPalette{};  // all colours black
inline bool PcxFailed = false;

void SetVideoMode(uint8_t mode);
void SetVgaPalette(const Palette& palette);
void LoadPcx(std::string_view fileName);
void FadeOutPalette();

// ---------------------------------------------------------------------------------------------
// Icon files

constexpr size_t IconSize = 32;                                        // pixels a side
constexpr size_t IconImageBytes = 512;                                 // the colour image: 32 rows of 16 bytes
using IconGrid = std::array<std::array<uint8_t, IconSize>, IconSize>;  // [row][column] colours

constexpr std::array<uint8_t, 16> IconColourMap = {0, 4, 2, 6, 1, 5, 3, 8, 7, 12, 10, 14, 9, 13, 11, 15};

bool IconFileValid(std::string_view fileName);
IconGrid LoadIcon(std::string_view fileName);
// Decodes a colour image as the file stores it (bottom row first, high half of a byte the left
// pixel) through IconColourMap; bytes past `length` count as colour 0.
IconGrid DecodeIcon(const uint8_t* image, size_t length);
void PaintIcon(int16_t x, int16_t y, const IconGrid& grid);
void DrawIcon(std::string_view fileName, int16_t x, int16_t y);

}  // namespace media
