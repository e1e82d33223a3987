// Turns a document source (UTF-8 text, LF line ends) into the .doc file the viewer reads:
// code page 437, every line ended by CR LF, the tokens <01> and <02> as the marker bytes 1 and 2.
//   convert_doc SOURCE.txt OUTPUT.doc
// Run by issue/docs/CMakeLists.txt for every source; a character the viewer would drop or
// misread is a build error naming the file and the line.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "viewers/doc_format.h"

namespace {

// Code page 437 bytes 176 to 223 (shades, box drawing, blocks) by their Unicode code points.
constexpr uint32_t BoxCharacters[48] = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
constexpr int FirstBoxByte = 176;
constexpr int MaxReportedErrors = 20;

struct Converter {
  std::string Source;
  int Errors = 0;

  void Report(size_t line, const std::string& what) {
    if (Errors < MaxReportedErrors) std::cerr << Source << ":" << line << ": error: " << what << "\n";
    ++Errors;
  }
};

std::string CodePointText(uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// Decodes one UTF-8 sequence at text[at]; returns its length, 0 when it is malformed.
size_t DecodeUtf8(const std::string& text, size_t at, uint32_t& c) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t first = byte(at);
  size_t length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  c = length == 1 ? first : first & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  constexpr uint32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  return c < Smallest[length] || c > 0x10FFFF ? 0 : length;
}

// Converts one source line (without its LF) and appends its bytes and CR LF to out.
void ConvertLine(Converter& converter, const std::string& text, size_t line, std::vector<uint8_t>& out) {
  for (size_t at = 0; at < text.size();) {
    if (text.compare(at, 4, "<01>") == 0 || text.compare(at, 4, "<02>") == 0) {
      bool entry = text[at + 2] == '1';
      if (entry && at != 0) converter.Report(line, "<01> marks an entry and must start its line");
      out.push_back(entry ? viewers::EntryByte : viewers::CheatEndByte);
      at += 4;
      continue;
    }
    uint32_t c = 0;
    size_t length = DecodeUtf8(text, at, c);
    if (length == 0) {
      converter.Report(line, "the text is not valid UTF-8");
      return;
    }
    at += length;
    if (c == '\r') {
      converter.Report(line, "carriage return: save the source with LF line ends");
    } else if (c == '\t') {
      converter.Report(line, "tab: the viewer drops it, use blanks");
    } else if (c < 32 || c == 127) {
      converter.Report(line, "control character " + CodePointText(c));
    } else if (c == viewers::EntryMarker) {
      if (at - length != 0) converter.Report(line, "\"{\" marks an entry and must start its line");
      out.push_back(viewers::EntryMarker);
    } else if (c == '|' || c == '}' || c == '~') {
      converter.Report(line, std::string("\"") + char(c) + "\" is dropped by the viewer");
    } else if (c < 128) {
      out.push_back(static_cast<uint8_t>(c));
    } else {
      int found = -1;
      for (int i = 0; i < 48; ++i)
        if (BoxCharacters[i] == c) found = i;
      if (found < 0)
        converter.Report(line, "character " + CodePointText(c) +
                                   " is not allowed (printable ASCII, box-drawing and block characters only)");
      else
        out.push_back(static_cast<uint8_t>(FirstBoxByte + found));
    }
  }
  out.push_back(viewers::CarriageReturn);
  out.push_back(viewers::LineFeed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: convert_doc SOURCE.txt OUTPUT.doc\n";
    return 2;
  }
  Converter converter;
  converter.Source = argv[1];
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": error: cannot read the source\n";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // an editor's byte-order mark

  std::vector<uint8_t> out;
  size_t line = 1;
  for (size_t start = 0; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ConvertLine(converter, text.substr(start, end - start), line, out);
    start = end + 1;
  }
  if (converter.Errors > 0) {
    std::cerr << argv[1] << ": " << converter.Errors << " error(s); " << argv[2] << " not written\n";
    return 1;
  }

  // Written beside its final name and renamed, so a failed build never leaves half a document.
  std::string temporary = std::string(argv[2]) + ".part";
  std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  file.close();
  std::error_code ec;
  if (file) std::filesystem::rename(temporary, argv[2], ec);
  if (!file || ec) {
    std::filesystem::remove(temporary, ec);
    std::cerr << argv[2] << ": error: cannot write the document\n";
    return 1;
  }
  return 0;
}
