// The .doc text model: text files read strictly forwards, one byte at a time with one byte of
// look-ahead, so a line end is seen before its CR is read and a byte 26 ends the text.
#include "session/session.h"
#include "viewers/viewers.h"

namespace viewers {

void OpenText(TextFile& file, std::string_view name) {
    if (file.Handle != pc::NoFile) CloseText(file);
    session::CheckFile(pc::OpenFile(name, file.Handle));
    file.Position = 0;
    file.Filled = 0;
}

void CloseText(TextFile& file) {
    if (file.Handle == pc::NoFile) return;
    pc::FileHandle handle = file.Handle;
    file.Handle = pc::NoFile;
    file.Position = 0;
    file.Filled = 0;
    session::CheckFile(pc::CloseFile(handle));
}

bool RefillText(TextFile& file) {
    if (file.Position < file.Filled) return true;
    if (file.Handle == pc::NoFile) return false;
    size_t got = 0;
    session::CheckFile(pc::ReadFile(file.Handle, file.Buffer.data(), file.Buffer.size(), got));
    file.Position = 0;
    file.Filled = got;
    return got > 0;
}

void OpenDocFile(std::string_view name) { OpenText(DocFile, name); }
void CloseDocFile() { CloseText(DocFile); }

}  // namespace viewers
