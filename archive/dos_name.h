// The program's one DOS file-name rule: which names are plain files of a DOS folder, and when
// two names are the same name. The archive takes members by it (magarchive.cpp, the packer) and
// the PC's file layer (src/pc/dos.cpp) looks up only names it accepts, so every file the archive
// unpacks is one the viewer can open. Header-only: the viewer uses it without the archive code.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace archive {

// Signs DOS allows in a file name besides letters and digits.
inline constexpr std::string_view DosNameSigns = "!#$%&'()-@^_`{}~";

// Names DOS treats as devices in any folder, with or without an extension: DOS would open the
// device instead of a file. The PC's printer file LPT1.PRN is a host path, never a DOS name.
inline constexpr std::array<std::string_view, 23> DosDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",  "COM8",
    "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$"};

// Letters and digits of plain ASCII and the signs: a byte of 128 and up is a different letter
// under every code page, so no name holds one.
inline bool IsDosNameChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           DosNameSigns.find(c) != std::string_view::npos;
}

// The same name for DOS: equal without regard to the case of the letters.
inline bool IsSameDosName(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

// A plain DOS name: 1 to 8 characters, optionally a dot and 1 to 3 more; only letters, digits
// and the signs; so no path, drive, "..", blank or control byte; never a device name.
inline bool IsPlainDosName(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) return false;
    if (!std::all_of(base.begin(), base.end(), IsDosNameChar)) return false;
    if (!std::all_of(extension.begin(), extension.end(), IsDosNameChar)) return false;
    return std::none_of(DosDeviceNames.begin(), DosDeviceNames.end(),
                        [&](std::string_view device) { return IsSameDosName(base, device); });
}

}  // namespace archive
