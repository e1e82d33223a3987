// Placeholder: these routines arrive with their own change.
#include "viewers/viewers.h"

namespace viewers {

void OpenText(TextFile&, std::string_view) {}
void CloseText(TextFile&) {}
uint8_t ReadDocChar(TextFile&) { return 26; }
bool AtDocEnd(TextFile&) { return true; }
bool AtDocLineEnd(TextFile&) { return true; }
void OpenDocFile(std::string_view) {}
void CloseDocFile() {}
uint8_t ReadDocChar() { return 26; }
bool AtDocEnd() { return true; }
bool AtDocLineEnd() { return true; }

}  // namespace viewers
