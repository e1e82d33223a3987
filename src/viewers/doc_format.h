// The bytes that give a .doc document its shape: its line end, its end of text and its markers.
// Included by the viewers (viewers.h), by the converter that makes the documents
// (issue/docs/convert_doc.cpp) and by the tests that read documents; header-only, so none of
// them links the viewer for it. fuzz/make_corpus.py writes the same bytes and names this file.
#pragma once

#include <cstdint>

namespace viewers {

// Every line ends in CR LF; the readers stop at the CR and drop both bytes as unkept.
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
// Ctrl-Z: ends the text as the end of the file does; nothing after it is read.
constexpr uint8_t EndOfText = 26;

// Starts a header line of a list document (the browser's and the cheats viewer's headings);
// the ASCII copy drops it and the "]" that closes the header.
constexpr uint8_t HeaderMarker = '[';
constexpr uint8_t HeaderClose = ']';
// Starts an entry line in the sectioned documents; the cheats viewer reads it as text.
constexpr uint8_t EntryMarker = '{';
// Starts an entry line in any list document, and is the only marker of cheats and trainers.
constexpr uint8_t EntryByte = 1;
// Ends the shown text of a cheat; what follows up to the next cheat is only printed.
constexpr uint8_t CheatEndByte = 2;

}  // namespace viewers
