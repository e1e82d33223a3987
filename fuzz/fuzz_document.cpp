// Fuzz target for the readers of .doc files: the article loader and the pager, the short-text
// card, the entry-list browser with its header and entry passes and the entry text, the cheats
// viewer with its passes and boxes, and printing. The input is the document, as fuzz.doc.
#include "fuzz_support.h"
#include "media/media.h"
#include "screens/screens.h"
#include "viewers/viewers.h"

namespace {

constexpr const char* DocName = "fuzz.doc";

// A valid 32x32 16-colour icon for every letter, so a card whose text starts with one draws
// its drop cap: the directory entry says 32, 32, 16 colours, the image is colour stripes.
void WriteLetterIcons() {
    std::vector<uint8_t> icon(766, 0);
    icon[6] = 32;
    icon[7] = 32;
    icon[8] = 16;
    for (size_t i = 0; i < media::IconImageBytes; ++i) icon[icon.size() - 640 + i] = static_cast<uint8_t>(i * 0x11);
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        fuzzing::WriteFile(std::string(1, letter) + ".ICO", icon.data(), icon.size());
}

// Pages down through every page (29 at most, and one more press to leave), then Esc.
std::string PageThrough() { return fuzzing::KeyLines("ext 80", 31) + fuzzing::LeaveEverything(0); }

// Opens the first entry, pages through it and on down the list, then Esc, with one more for
// each of the `boxes` the entry may show.
std::string OpenEntry(size_t boxes) {
    return fuzzing::KeyLines("key 13", 1) + fuzzing::KeyLines("ext 80", 33) + fuzzing::LeaveEverything(boxes);
}

// The screens that read the whole document: the pager, the browser (its header and entry
// passes, then the first entry's text) and the cheats viewer (its passes, then the first
// cheat's boxes); with printing on, the same readers send the text to the printer instead.
void RunReaders(size_t documentSize, bool printing) {
    session::PrintToPrinter = printing;

    fuzzing::ResetInput(PageThrough());
    viewers::ShowDocument(DocName);

    fuzzing::ResetInput(OpenEntry(0));
    viewers::BrowseEntries(DocName, viewers::EntryKind::Text);
    fuzzing::Require(viewers::EntryCount >= 0 && viewers::EntryCount <= 16, "browser entry count");

    // A cheat shows a box for every cheat of its name, each behind a name line of its own: never
    // more boxes than the document has bytes.
    fuzzing::ResetInput(OpenEntry(documentSize));
    viewers::ShowCheats(DocName);
    fuzzing::Require(viewers::EntryCount >= 0 && viewers::EntryCount <= 40, "cheat count");

    session::PrintToPrinter = false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::StartFuzzMachine("document", argc, argv);
    WriteLetterIcons();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::WriteFile(DocName, data, size);

    // The article loader on its own, as the pager calls it.
    viewers::OpenDocFile(DocName);
    viewers::LoadArticle();
    viewers::CloseDocFile();
    fuzzing::Require(viewers::LineCount >= 1 && viewers::LineCount <= viewers::MaxPageLines, "article line count");
    fuzzing::Require(viewers::PageTotal >= 1 && viewers::PageTotal <= 29, "article page total");

    // The short-text card, loaded and drawn with its drop cap.
    fuzzing::ResetInput(fuzzing::LeaveEverything(0));
    screens::LoadShortText(DocName);
    fuzzing::Require(screens::ShortLineCount >= 0 && screens::ShortLineCount <= 26, "card line count");
    screens::DrawShortText(45, 70);

    // On the screen or to the printer: each input takes one way, chosen by its length, so
    // that a finding replays the same way (the wipes of the screens make both too slow).
    RunReaders(size, size % 2 == 1);
    return 0;
}
