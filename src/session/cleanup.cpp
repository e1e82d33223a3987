// Deletes the content files from the current directory: documents, music and the voice
// sample, the letter icons, the pictures, the bonus files the user has not been handed, and the
// temporary of an ASCII copy that a killed run left.
#include "session/session.h"

#include "archive/dos_name.h"

#include <algorithm>
#include <cctype>

namespace session {

namespace {

// Only the current directory is looked at; DOS names match in any case. A delete that DOS
// refuses (a read-only file) is the fatal file error.
void DeleteContentFile(std::string_view name) {
    if (pc::FileExists(name)) CheckFile(pc::DeleteFile(name));
}

}  // namespace

void ResetBonusFiles() {
    for (size_t i = 0; i < BonusNames.size(); ++i) {
        BonusFiles[i].FileName = BonusNames[i];
        BonusFiles[i].Kept = false;
    }
}

bool IsMagazineFileName(std::string_view name) {
    const auto same = [name](std::string_view other) { return archive::IsSameDosName(name, other); };
    const auto among = [&same](const auto& names) { return std::any_of(names.begin(), names.end(), same); };
    const bool icon = name.size() == 5 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                      archive::IsSameDosName(name.substr(1), ".ico");
    return icon || among(DocFiles) || among(SoundFiles) || among(PcxFiles) || among(BonusNames) || same("mag.30") ||
           same("maga.exe") || same(UnfinishedCopyName);
}

void CleanupContentFiles() {
    for (std::string_view name : DocFiles) DeleteContentFile(name);
    for (std::string_view name : SoundFiles) DeleteContentFile(name);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char icon[] = {letter, '.', 'I', 'C', 'O'};
        DeleteContentFile(std::string_view(icon, sizeof icon));
    }
    for (std::string_view name : PcxFiles) DeleteContentFile(name);
    for (const BonusFile& bonus : BonusFiles)
        if (!bonus.Kept) DeleteContentFile(bonus.FileName);
    DeleteContentFile(UnfinishedCopyName);
}

}  // namespace session
