// The extractor of mag.30: run in a folder (as maga.exe, the viewer renames it so at every
// start), it unpacks the files appended to its own program file into that folder.
// The packer (magpack.cpp) puts this program in front of every archive it builds.
//
// Nothing is written until the whole archive has been checked; every file goes to a fresh
// temporary first and is renamed into place, so a failure leaves no half-written file.
// Exit codes: 0 unpacked, 1 no archive or a damaged one, 2 a file could not be written.
#include "magarchive.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int ExitDamaged = 1;
constexpr int ExitWriteFailed = 2;

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  return static_cast<bool>(in);
}

// The program's own file: /proc/self/exe where there is one (it follows renames), else the
// name it was started by.
bool ReadOwnProgram(const char* startName, std::vector<uint8_t>& bytes) {
  if (ReadWholeFile("/proc/self/exe", bytes)) return true;
  return startName != nullptr && *startName != '\0' && ReadWholeFile(startName, bytes);
}

// The number of the next temporary name to try: counted on across files, so each name is
// found at the first try unless the folder holds such names already.
inline int NextTemporary = 0;

// Writes the bytes to a new file that did not exist before, so nothing of the user's is
// overwritten on the way; name receives its name.
bool WriteTemporary(const std::vector<uint8_t>& data, std::string& name) {
  for (; NextTemporary < 100000; ++NextTemporary) {
    std::string candidate = "~mg" + std::to_string(100000 + NextTemporary).substr(1) + ".tmp";
    std::FILE* file = std::fopen(candidate.c_str(), "wbx");
    if (file == nullptr) {
      std::error_code ec;
      if (fs::exists(candidate, ec)) continue;
      return false;
    }
    name = candidate;
    ++NextTemporary;
    bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    return written;
  }
  return false;
}

void RemoveTemporaries(const std::vector<std::string>& names, size_t from) {
  std::error_code ec;
  for (size_t i = from; i < names.size(); ++i)
    if (!names[i].empty()) fs::remove(names[i], ec);
}

// DOS names ignore case: an older INTRO30.DOC is the same file as intro30.doc, and leaving it
// beside the new one would let the viewer open either. Such spellings are removed.
void RemoveOtherSpellings(const std::vector<archive::PackedFile>& files) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", ec)) {
    std::string present = entry.path().filename().string();
    for (const archive::PackedFile& file : files)
      if (present != file.Name && archive::IsSameDosName(present, file.Name) && entry.is_regular_file(ec))
        stale.push_back(entry.path());
  }
  for (const fs::path& path : stale) fs::remove(path, ec);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> program;
  if (!ReadOwnProgram(argc > 0 ? argv[0] : nullptr, program)) {
    std::cerr << "maga: cannot read its own program file\n";
    return ExitDamaged;
  }
  std::vector<archive::PackedFile> files;
  std::string reason;
  if (!archive::ReadArchive(program.data(), program.size(), files, reason)) {
    std::cerr << "maga: " << reason << "; nothing was unpacked\n";
    return ExitDamaged;
  }

  std::vector<std::string> temporaries(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (!WriteTemporary(files[i].Data, temporaries[i])) {
      std::cerr << "maga: cannot write " << files[i].Name << " in this folder; nothing was unpacked\n";
      RemoveTemporaries(temporaries, 0);
      return ExitWriteFailed;
    }
  }

  RemoveOtherSpellings(files);
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code ec;
    fs::rename(temporaries[i], files[i].Name, ec);
    if (ec) {
      std::cerr << "maga: cannot put " << files[i].Name << " in place: " << ec.message() << "\n";
      RemoveTemporaries(temporaries, i);
      return ExitWriteFailed;
    }
    temporaries[i].clear();
  }
  std::cout << "Glimmerquays 30: " << files.size() << " files unpacked.\n";
  return 0;
}
