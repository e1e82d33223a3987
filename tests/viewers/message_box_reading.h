// Reads a message box back off a screenshot: its title, its lines and, from the position of its
// close button, its width and line count. Included by the printing and bonus-file tests.
#pragma once

#include <string>
#include <string_view>

#include "../headless_machine.h"
#include "ui/ui.h"

namespace boxreading {

// Empty when the screen shows the box at anchor (x, y) with these lines and line count, and its
// close button labelled as drawn without a mouse driver or, with `mouse`, with one; otherwise
// what differs.
inline std::string BoxDiffers(const testmachine::Screen& shot, int x, int y, int lineCount, std::string_view title,
                              const ui::BoxLines& lines, bool mouse = false) {
    using testmachine::ReadText;
    if (shot.empty()) return "no screenshot";
    std::string seen = ReadText(shot, x, y - 12, title.size(), pc::White);
    if (seen != title) return "title \"" + seen + "\", not \"" + std::string(title) + "\"";
    const int width = 9 * static_cast<int>(lines[0].size());
    for (size_t k = 0; k < lines.size(); ++k) {
        // An empty line shows nothing across the box; a line shows its text.
        std::string expected = lines[k].empty() ? std::string(static_cast<size_t>(width / 8), ' ') : lines[k];
        seen = ReadText(shot, x + 5, y + 8 + 12 * static_cast<int>(k), expected.size(), pc::White);
        if (static_cast<int>(k) < lineCount && seen != expected)
            return "line " + std::to_string(k + 1) + " \"" + seen + "\", not \"" + expected + "\"";
    }
    const int bottom = y + 12 * lineCount;
    seen = ReadText(shot, x + width - 99, bottom + 8, 13, pc::White);
    if (seen != (mouse ? "  Close Box  " : "press any key"))
        return "no close button where a box of " + std::to_string(lineCount) + " lines has it";
    return "";
}

}  // namespace boxreading
