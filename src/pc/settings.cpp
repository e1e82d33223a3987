// The machine settings from the GLIMMER_* environment variables: a table of words for each setting
// that takes one of a few words, a small reader for each with a syntax of its own.
#include "pc/state.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace pc {

namespace {

// One word a setting accepts and the value it stands for.
template <typename Kind>
struct Word {
    const char* Text;
    Kind Value;
};

constexpr std::array<Word<VideoKind>, 3> VideoWords{{
    {"window", VideoKind::Window},
    {"headless", VideoKind::Headless},
    {"none", VideoKind::None},
}};

constexpr std::array<Word<AudioKind>, 3> AudioWords{{
    {"sdl", AudioKind::Sdl},
    {"null", AudioKind::Null},
    {"none", AudioKind::None},
}};

constexpr std::array<Word<MouseKind>, 3> MouseWords{{
    {"present", MouseKind::Present},
    {"none", MouseKind::None},
    {"iret", MouseKind::Iret},
}};

constexpr std::array<Word<CpuKind>, 5> CpuWords{{
    {"8086", CpuKind::I8086},
    {"286", CpuKind::I286},
    {"386", CpuKind::I386},
    {"386-cr0-fixed", CpuKind::I386Cr0Fixed},
    {"486", CpuKind::I486},
}};

constexpr std::array<Word<bool>, 2> EmsWords{{
    {"0", false},
    {"1", true},
}};

constexpr std::array<Word<bool>, 2> PaceWords{{
    {"386", true},
    {"off", false},
}};

constexpr std::array<Word<ScaleKind>, 4> ScaleWords{{
    {"sharp", ScaleKind::Sharp},
    {"nearest", ScaleKind::Nearest},
    {"linear", ScaleKind::Linear},
    {"square", ScaleKind::Square},
}};

// Adds a line naming the variable and the value it does not take, so that every bad value is
// reported at once.
void AddUnknownValue(std::string& error, const char* name, const std::string& value) {
    if (!error.empty()) error += "\n";
    error += std::string("Unknown value \"") + value + "\" for " + name;
}

// Sets `setting` from the variable when its value is one of `words`; a variable not set (or set
// to nothing) keeps the default, an unknown word keeps it too and is reported.
template <typename Kind, size_t Count>
void ReadWordSetting(const char* name, const std::array<Word<Kind>, Count>& words, Kind& setting, std::string& error) {
    std::string value = Environment(name);
    if (value.empty()) return;
    for (const Word<Kind>& word : words) {
        if (value == word.Text) {
            setting = word.Value;
            return;
        }
    }
    AddUnknownValue(error, name, value);
}

// A text setting: any value but nothing replaces the default.
void ReadTextSetting(const char* name, std::string& setting) {
    std::string value = Environment(name);
    if (!value.empty()) setting = value;
}

// GLIMMER_SB: "none" (no card), "stuck" (a card at 220h whose DSP is never ready for a command) or the base
// port in hex, 210h to 280h in steps of 10h as the card's jumpers allow.
void ReadSoundBlaster(MachineSettings& m, std::string& error) {
    std::string value = Environment("GLIMMER_SB");
    if (value == "none") {
        m.SoundBlasterBase = 0;
    } else if (value == "stuck") {
        m.SoundBlasterBase = 0x220;
        m.SoundBlasterStuck = true;
    } else if (!value.empty()) {
        char* end = nullptr;
        long base = std::strtol(value.c_str(), &end, 16);
        if (*end != 0 || base < 0x210 || base > 0x280 || (base & 0xF) != 0) {
            AddUnknownValue(error, "GLIMMER_SB", value);
        } else {
            m.SoundBlasterBase = static_cast<int>(base);
        }
    }
}

// GLIMMER_FREE_BYTES: the free bytes the drive reports, a decimal number of any sign.
void ReadFreeBytes(MachineSettings& m, std::string& error) {
    std::string value = Environment("GLIMMER_FREE_BYTES");
    if (value.empty()) return;
    char* end = nullptr;
    long long bytes = std::strtoll(value.c_str(), &end, 10);
    if (*end != 0) {
        AddUnknownValue(error, "GLIMMER_FREE_BYTES", value);
    } else {
        m.FreeBytesSet = true;
        m.FreeBytes = bytes;
    }
}

// GLIMMER_DRIVE: one letter in either case; the drive is named in upper case.
void ReadDrive(MachineSettings& m, std::string& error) {
    std::string value = Environment("GLIMMER_DRIVE");
    if (value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0]))) {
        m.Drive = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    } else if (!value.empty()) {
        AddUnknownValue(error, "GLIMMER_DRIVE", value);
    }
}

// GLIMMER_SHOT_SIZE: WIDTHxHEIGHT, each 1 to 8192, the size of the window the script's shots
// show the screen in.
void ReadShotSize(MachineSettings& m, std::string& error) {
    std::string value = Environment("GLIMMER_SHOT_SIZE");
    if (value.empty()) return;
    // One side in decimal digits; 0 when it is none or out of range.
    auto side = [](const std::string& text) {
        if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
        int n = std::stoi(text);
        return n <= 8192 ? n : 0;
    };
    size_t x = value.find('x');
    int width = x == std::string::npos ? 0 : side(value.substr(0, x));
    int height = x == std::string::npos ? 0 : side(value.substr(x + 1));
    if (width == 0 || height == 0) {
        AddUnknownValue(error, "GLIMMER_SHOT_SIZE", value);
    } else {
        m.ShotWidth = width;
        m.ShotHeight = height;
    }
}

}  // namespace

// The settings are read in this order, which is the order their errors are listed in. Audio
// and pace default to what the video kind can do (a window plays and paces, headless does not),
// and the Sound Blaster to no card when there is no sound at all.
MachineSettings ReadMachineSettings(std::string& error) {
    MachineSettings m;
    ReadWordSetting("GLIMMER_VIDEO", VideoWords, m.Video, error);
    bool windowed = m.Video == VideoKind::Window;
    ReadTextSetting("GLIMMER_INPUT", m.InputScript);
    ReadTextSetting("GLIMMER_SHOTS", m.ShotFolder);
    ReadShotSize(m, error);
    m.Audio = windowed ? AudioKind::Sdl : AudioKind::Null;
    ReadWordSetting("GLIMMER_AUDIO", AudioWords, m.Audio, error);
    ReadWordSetting("GLIMMER_MOUSE", MouseWords, m.Mouse, error);
    ReadWordSetting("GLIMMER_CPU", CpuWords, m.Cpu, error);
    ReadWordSetting("GLIMMER_EMS", EmsWords, m.Ems, error);
    m.SoundBlasterBase = m.Audio == AudioKind::None ? 0 : 0x220;
    ReadSoundBlaster(m, error);
    ReadFreeBytes(m, error);
    ReadDrive(m, error);
    ReadTextSetting("GLIMMER_LPT1", m.Printer);
    m.Pace = windowed;
    ReadWordSetting("GLIMMER_PACE", PaceWords, m.Pace, error);
    ReadWordSetting("GLIMMER_SCALE", ScaleWords, m.Scale, error);
    return m;
}

}  // namespace pc
