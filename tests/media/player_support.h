// Support for the player's tests: small four-channel ProTracker (M.K.) modules built in memory
// (samples, patterns of 64 rows, an order list, as the tracker writes them), and the headless
// machine they play on.
#pragma once

#include "hosts/hosts.h"
#include "pc/pc.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace modtest {

constexpr uint16_t C2 = 428, G2 = 285, C3 = 214;  // Amiga periods of a few notes

struct Cell {
    uint16_t Period = 0;
    uint8_t Sample = 0;  // 1-based; 0 none
    uint8_t Effect = 0;
    uint8_t Param = 0;
};

struct ModSample {
    std::vector<int8_t> Data;  // even length; looped whole when Looped
    uint8_t Volume = 64;
    bool Looped = true;
};

struct Module {
    std::vector<ModSample> Samples;  // at most 31
    std::vector<std::array<std::array<Cell, 4>, 64>> Patterns;
    std::vector<uint8_t> Orders;
    uint8_t Restart = 127;

    Cell& At(size_t pattern, int row, int channel) {
        if (Patterns.size() <= pattern) Patterns.resize(pattern + 1);
        return Patterns[pattern][static_cast<size_t>(row)][static_cast<size_t>(channel)];
    }
};

// A square wave of the given half period and amplitude, `length` bytes.
inline std::vector<int8_t> SquareWave(size_t length, int halfPeriod, int8_t amplitude) {
    std::vector<int8_t> data(length);
    for (size_t i = 0; i < length; ++i) data[i] = (i / size_t(halfPeriod)) % 2 == 0 ? amplitude : int8_t(-amplitude);
    return data;
}

inline std::vector<uint8_t> ModuleBytes(const Module& m) {
    std::vector<uint8_t> out(20, 0);
    auto word = [&](size_t value) {
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value));
    };
    for (size_t i = 0; i < 31; ++i) {
        out.insert(out.end(), 22, 0);
        const ModSample* s = i < m.Samples.size() ? &m.Samples[i] : nullptr;
        size_t words = s != nullptr ? s->Data.size() / 2 : 0;
        word(words);
        out.push_back(0);  // finetune
        out.push_back(s != nullptr ? s->Volume : 0);
        word(0);                                      // loop start
        word(s != nullptr && s->Looped ? words : 1);  // loop length in words
    }
    out.push_back(static_cast<uint8_t>(m.Orders.size()));
    out.push_back(m.Restart);
    for (size_t i = 0; i < 128; ++i) out.push_back(i < m.Orders.size() ? m.Orders[i] : 0);
    out.insert(out.end(), {'M', '.', 'K', '.'});
    size_t patterns = 0;
    for (uint8_t o : m.Orders) patterns = std::max<size_t>(patterns, o + 1u);
    for (size_t p = 0; p < patterns; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int c = 0; c < 4; ++c) {
                Cell cell{};
                if (p < m.Patterns.size()) cell = m.Patterns[p][size_t(row)][size_t(c)];
                out.push_back(static_cast<uint8_t>((cell.Sample & 0xF0) | (cell.Period >> 8)));
                out.push_back(static_cast<uint8_t>(cell.Period));
                out.push_back(uint8_t(((cell.Sample & 0x0F) << 4) | (cell.Effect & 0x0F)));
                out.push_back(cell.Param);
            }
        }
    }
    for (const ModSample& s : m.Samples)
        for (int8_t b : s.Data) out.push_back(static_cast<uint8_t>(b));
    return out;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The headless machine with null audio, started once per process; the music is then rendered
// only by calling media::RenderMusic.
inline void StartHeadlessMachine() {
    static bool started = false;
    if (started) return;
    pc::MachineSettings s;
    s.Video = pc::VideoKind::Headless;
    s.Audio = pc::AudioKind::Null;
    s.Pace = false;
    hosts::StartMachine(s);
    started = true;
}

}  // namespace modtest
