// The content archive's payload: written by the packer, checked and unpacked by the extractor
// (into the current folder) and by the checking reader (into memory). The layout is described
// in magarchive.h.
#include "archive/magarchive.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#ifdef _WIN32
#include "posix_calls.h"  // after every other header: the POSIX calls on Windows
#else
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace archive {

namespace {

// The longest index record: the name's length, 255 name bytes, method, four numbers.
constexpr size_t MaxRecordSize = 1 + 255 + 17;

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool Fail(std::string& reason, const std::string& why) {
    reason = why;
    return false;
}

// The trailer's fields, once its magic and its own CRC are checked.
struct Trailer {
    uint32_t PayloadSize = 0, IndexOffset = 0, Count = 0, PayloadCrc = 0;
};

bool ReadTrailer(const uint8_t* trailer, uint64_t archiveSize, Trailer& t, std::string& reason) {
    if (!std::equal(Magic.begin(), Magic.end(), trailer))
        return Fail(reason, "no archive is attached, or it is cut short");
    if (Crc32(trailer, TrailerCrcOffset) != GetU32(trailer + TrailerCrcOffset))
        return Fail(reason, "the archive's trailer is damaged");
    t.PayloadSize = GetU32(trailer + 8);
    t.IndexOffset = GetU32(trailer + 12);
    t.Count = GetU32(trailer + 16);
    t.PayloadCrc = GetU32(trailer + 20);
    if (t.PayloadSize > archiveSize - TrailerSize) return Fail(reason, "the archive is cut short");
    if (t.IndexOffset > t.PayloadSize) return Fail(reason, "the archive's index lies outside it");
    if (t.Count > MaxFiles) return Fail(reason, "the archive claims too many files");
    // A longer index than its records can fill is refused before it is read into memory.
    if (t.PayloadSize - t.IndexOffset > uint64_t(t.Count) * MaxRecordSize)
        return Fail(reason, "the index has bytes left over");
    return true;
}

// One index record as read, before its data is looked at.
struct IndexRecord {
    std::string Name;
    uint8_t Method = 0;
    uint32_t Offset = 0, Packed = 0, Size = 0, Crc = 0;
};

// Reads the index at [index, end) into records; every field is bounds-checked, and each name
// is looked up in a set of the names before it (in upper case), so a name given twice is found
// at the cost of one lookup a file.
bool ReadIndex(const uint8_t* index, size_t length, uint32_t count, uint32_t dataEnd, std::vector<IndexRecord>& records,
               std::string& reason) {
    size_t at = 0;
    uint64_t total = 0;
    std::unordered_set<std::string> seen;
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 1 > length) return Fail(reason, "the index is cut short");
        size_t nameLength = index[at++];
        if (at + nameLength + 17 > length) return Fail(reason, "the index is cut short");
        IndexRecord r;
        r.Name.assign(reinterpret_cast<const char*>(index + at), nameLength);
        at += nameLength;
        r.Method = index[at++];
        r.Offset = GetU32(index + at);
        r.Packed = GetU32(index + at + 4);
        r.Size = GetU32(index + at + 8);
        r.Crc = GetU32(index + at + 12);
        at += 16;
        if (!IsPlainDosName(r.Name)) return Fail(reason, "a file name is not a plain DOS name");
        if (IsArchiveName(r.Name)) return Fail(reason, "a file is named like the archive itself (" + r.Name + ")");
        if (!seen.insert(UpperCase(r.Name)).second) return Fail(reason, "the file " + r.Name + " is packed twice");
        if (r.Method != MethodStored && r.Method != MethodZlib)
            return Fail(reason, "the file " + r.Name + " has an unknown packing method");
        if (r.Method == MethodStored && r.Packed != r.Size)
            return Fail(reason, "the file " + r.Name + " has a wrong size");
        if (uint64_t(r.Offset) + r.Packed > dataEnd)
            return Fail(reason, "the file " + r.Name + " lies outside the archive");
        total += r.Size;
        if (total > MaxTotalSize) return Fail(reason, "the files are too large");
        records.push_back(std::move(r));
    }
    if (at != length) return Fail(reason, "the index has bytes left over");
    return true;
}

// ---------------------------------------------------------------------------------------------
// The archive's bytes, in memory or in an open file. A file is read in pieces of ChunkSize, so
// the memory an unpacking needs does not grow with the archive.

constexpr size_t ChunkSize = 64 * 1024;

struct Source {
    const uint8_t* Memory = nullptr;  // the whole archive, or null when it is read from File
    int File = -1;
    uint64_t Size = 0;
    std::unique_ptr<uint8_t[]> Chunk;   // the piece last read from File (left uninitialised)
    std::unique_ptr<uint8_t[]> Output;  // a piece of an inflated member on its way to the sink
};

// Another reader of the same archive, with buffers of its own (for a worker thread).
Source SameArchive(const Source& s) {
    Source other;
    other.Memory = s.Memory;
    other.File = s.File;
    other.Size = s.Size;
    return other;
}

// The `length` bytes at `offset` (length at most ChunkSize for a file), or null when the file
// cannot be read.
const uint8_t* Piece(Source& s, uint64_t offset, size_t length) {
    if (s.Memory != nullptr) return s.Memory + offset;
    if (!s.Chunk) s.Chunk.reset(new uint8_t[ChunkSize]);
    size_t got = 0;
    while (got < length) {
        ssize_t n = pread(s.File, s.Chunk.get() + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return nullptr;
        got += static_cast<size_t>(n);
    }
    return s.Chunk.get();
}

// The CRC-32 of [offset, offset + length) of the source, in one pass.
bool CrcOf(Source& s, uint64_t offset, uint64_t length, uint32_t& crc) {
    if (s.Memory != nullptr) {
        crc = Crc32(s.Memory + offset, static_cast<size_t>(length));
        return true;
    }
    uLong running = crc32(0L, Z_NULL, 0);
    while (length > 0) {
        size_t piece = static_cast<size_t>(std::min<uint64_t>(length, ChunkSize));
        const uint8_t* bytes = Piece(s, offset, piece);
        if (bytes == nullptr) return false;
        running = crc32(running, bytes, static_cast<uInt>(piece));
        offset += piece;
        length -= piece;
    }
    crc = static_cast<uint32_t>(running);
    return true;
}

// Checks the trailer, the CRC of the whole payload and the index; gives the records and where
// the payload starts. The one checksum pass over the archive's bytes is here: it covers every
// packed byte and the index, so nothing of the archive is used before it is checked.
bool CheckArchive(Source& s, std::vector<IndexRecord>& records, uint64_t& payloadStart, std::string& reason) {
    if (s.Size < TrailerSize) return Fail(reason, "no archive is attached (the file is too short)");
    const uint8_t* trailerBytes = Piece(s, s.Size - TrailerSize, TrailerSize);
    if (trailerBytes == nullptr) return Fail(reason, "the archive cannot be read");
    Trailer t;
    if (!ReadTrailer(trailerBytes, s.Size, t, reason)) return false;
    payloadStart = s.Size - TrailerSize - t.PayloadSize;
    uint32_t crc = 0;
    if (!CrcOf(s, payloadStart, t.PayloadSize, crc)) return Fail(reason, "the archive cannot be read");
    if (crc != t.PayloadCrc) return Fail(reason, "the archive is damaged (CRC)");

    size_t indexLength = t.PayloadSize - t.IndexOffset;
    std::vector<uint8_t> index(indexLength);
    for (size_t done = 0; done < indexLength;) {
        size_t piece = std::min(indexLength - done, ChunkSize);
        const uint8_t* bytes = Piece(s, payloadStart + t.IndexOffset + done, piece);
        if (bytes == nullptr) return Fail(reason, "the archive cannot be read");
        std::memcpy(index.data() + done, bytes, piece);
        done += piece;
    }
    return ReadIndex(index.data(), indexLength, t.Count, t.IndexOffset, records, reason);
}

// The tests' stand-in for a disk that fails: once set, how many more bytes the unpacking may
// write before every write fails with FailingWriteError.
std::atomic<bool> WriteLimitSet{false};
std::atomic<int64_t> WritesLeft{0};
std::atomic<int> FailingWriteError{0};

ssize_t WriteSome(int fd, const uint8_t* bytes, size_t length) {
    if (WriteLimitSet.load(std::memory_order_relaxed) &&
        WritesLeft.fetch_sub(static_cast<int64_t>(length)) < static_cast<int64_t>(length)) {
        errno = FailingWriteError;
        return -1;
    }
    return write(fd, bytes, length);
}

// Where an unpacked member's bytes go: appended to memory, or written to a file. WriteError is
// the errno of a write that failed.
struct Sink {
    std::vector<uint8_t>* Memory = nullptr;
    int File = -1;
    int WriteError = 0;
};

bool Put(Sink& sink, const uint8_t* bytes, size_t length) {
    if (sink.Memory != nullptr) {
        sink.Memory->insert(sink.Memory->end(), bytes, bytes + length);
        return true;
    }
    while (length > 0) {
        ssize_t n = WriteSome(sink.File, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            sink.WriteError = n < 0 ? errno : ENOSPC;
            return false;
        }
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Why a member's file could not be written, in the user's terms: a full disk is said so.
std::string WriteFailure(const std::string& name, int error) {
    if (error == ENOSPC || error == EDQUOT) return "the disk is full (" + name + " could not be written)";
    return "cannot write " + name + (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

// The zlib stream's two header bytes: deflate, a window zlib can take, no preset dictionary,
// and the header's own check.
bool IsZlibHeader(const uint8_t* h) {
    return (h[0] & 0x0F) == 8 && (h[0] >> 4) <= 7 && (h[1] & 0x20) == 0 && (h[0] * 256 + h[1]) % 31 == 0;
}

// Unpacks one member into the sink, piece by piece, and holds its bytes to the member's own
// CRC-32 on the way. A packed member is inflated as raw deflate between its zlib header and its
// Adler-32: the CRC already vouches for every byte, so zlib is not asked for a second checksum.
// The stream must give exactly the member's size and end exactly at its packed end.
bool UnpackMember(Source& s, uint64_t payloadStart, const IndexRecord& r, Sink& sink, std::string& reason) {
    const uint64_t start = payloadStart + r.Offset;
    const std::string damaged = "the file " + r.Name + " is damaged";
    uLong crc = crc32(0L, Z_NULL, 0);
    if (r.Method == MethodStored) {
        for (uint64_t done = 0; done < r.Size;) {
            size_t piece = static_cast<size_t>(std::min<uint64_t>(r.Size - done, ChunkSize));
            const uint8_t* bytes = Piece(s, start + done, piece);
            if (bytes == nullptr) return Fail(reason, "the archive cannot be read");
            crc = crc32(crc, bytes, static_cast<uInt>(piece));
            if (!Put(sink, bytes, piece)) return Fail(reason, WriteFailure(r.Name, sink.WriteError));
            done += piece;
        }
        if (crc != r.Crc) return Fail(reason, damaged + " (CRC)");
        return true;
    }
    if (r.Packed < 6) return Fail(reason, damaged);
    const uint8_t* header = Piece(s, start, 2);
    if (header == nullptr) return Fail(reason, "the archive cannot be read");
    if (!IsZlibHeader(header)) return Fail(reason, damaged);

    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return Fail(reason, "zlib cannot start");
    if (!s.Output) s.Output.reset(new uint8_t[ChunkSize]);
    uint8_t* const out = s.Output.get();
    const uint64_t deflateEnd = start + r.Packed - 4;  // the Adler-32 follows the stream
    uint64_t at = start + 2, produced = 0;
    int status = Z_OK;
    bool ok = true;
    while (ok && status != Z_STREAM_END) {
        if (z.avail_in == 0) {
            if (at >= deflateEnd) break;  // the stream wants more than the member holds
            size_t piece = static_cast<size_t>(std::min<uint64_t>(deflateEnd - at, ChunkSize));
            const uint8_t* bytes = Piece(s, at, piece);
            if (bytes == nullptr) {
                ok = Fail(reason, "the archive cannot be read");
                break;
            }
            z.next_in = const_cast<Bytef*>(bytes);
            z.avail_in = static_cast<uInt>(piece);
            at += piece;
        }
        z.next_out = out;
        z.avail_out = static_cast<uInt>(ChunkSize);
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        size_t got = ChunkSize - z.avail_out;
        produced += got;
        if (produced > r.Size) break;
        crc = crc32(crc, out, static_cast<uInt>(got));
        if (got > 0 && !Put(sink, out, got)) ok = Fail(reason, WriteFailure(r.Name, sink.WriteError));
    }
    bool whole = status == Z_STREAM_END && z.avail_in == 0 && at == deflateEnd && produced == r.Size;
    inflateEnd(&z);
    if (!ok) return false;
    if (!whole) return Fail(reason, damaged);
    if (crc != r.Crc) return Fail(reason, damaged + " (CRC)");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Unpacking into the current folder

// Reads the folder once and finds the entries that have a member's DOS name: plain files,
// which the members replace (given in `present`), or a folder, link, device or pipe, which
// refuses the unpacking before anything is written.
bool CheckTargets(const std::vector<IndexRecord>& records, std::vector<std::string>& present, std::string& reason) {
    std::unordered_set<std::string> byName;
    for (const IndexRecord& r : records) byName.insert(UpperCase(r.Name));
    DIR* dir = opendir(".");
    if (dir == nullptr) return Fail(reason, "this folder cannot be read");
    bool inWay = false;
    while (dirent* entry = readdir(dir)) {
        auto member = byName.find(UpperCase(entry->d_name));
        if (member == byName.end()) continue;
        struct stat st {};
        if (lstat(entry->d_name, &st) != 0 || !S_ISREG(st.st_mode)) {
            reason = std::string(entry->d_name) + " is in the way (it is not a plain file)";
            inWay = true;
            break;
        }
        present.emplace_back(entry->d_name);
    }
    closedir(dir);
    return !inWay;
}

// The folder the members are written into before any of them takes its place, beside them in
// the current folder; its leading dot keeps it out of every DOS call's reach.
constexpr const char* UnpackFolder = ".maga-unpacking";

// Empties and removes the unpack folder: what a run that was killed left, or this run's own
// on failure. Its entries are unlinked, never followed. False when something in it is not ours
// to remove (a folder).
bool RemoveUnpackFolder() {
    int fd = open(UnpackFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
    return rmdir(UnpackFolder) == 0 || errno == ENOENT;
}

// Writes one member into the folder, created anew, never through a link. False with a reason
// and the kind of failure; `made` tells whether its file was created.
bool WriteMember(Source& s, uint64_t payloadStart, int folder, const IndexRecord& r, bool& made, std::string& reason,
                 ExtractFailure& kind) {
    Sink sink;
    sink.File = openat(folder, r.Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    made = sink.File >= 0;
    kind = ExtractFailure::FolderRefused;
    if (!made) return Fail(reason, WriteFailure(r.Name, errno));
    bool unpacked = UnpackMember(s, payloadStart, r, sink, reason);
    // Some file systems tell of a full disk only when the file is closed.
    int closeError = close(sink.File) == 0 ? 0 : errno;
    if (unpacked && closeError == 0) return true;
    if (unpacked) reason = WriteFailure(r.Name, closeError);
    if (sink.WriteError == 0 && closeError == 0) kind = ExtractFailure::Damaged;
    return false;
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A page without threads writes the members on its one thread.
size_t WorkerCount(const std::vector<IndexRecord>&) { return 1; }
#else
// The cores the process may run on: under taskset or a container's CPU set fewer than the
// machine has, and a thread more than those only waits its turn.
size_t UsableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return static_cast<size_t>(CPU_COUNT(&allowed));
#endif
    return std::thread::hardware_concurrency();
}

// How many threads write the members: inflating is most of the work and the members are
// independent, so a few cores share it; a small archive is not worth a thread.
size_t WorkerCount(const std::vector<IndexRecord>& records) {
    constexpr size_t MaxWorkers = 4, MembersPerWorker = 16;
    size_t cores = std::max<size_t>(1, UsableCores());
    return std::max<size_t>(1, std::min({MaxWorkers, cores, records.size() / MembersPerWorker}));
}
#endif

// Writes every member into the folder, each by whichever worker takes it next; the first
// failure stops every worker. `created` tells which members' files were made.
bool WriteMembers(Source& s, uint64_t payloadStart, int folder, const std::vector<IndexRecord>& records,
                  std::vector<uint8_t>& created, std::string& reason, ExtractFailure& failedKind) {
    created.assign(records.size(), 0);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    auto work = [&](Source& source) {
        for (size_t i; !failed && (i = next++) < records.size();) {
            std::string why;
            ExtractFailure kind = ExtractFailure::None;
            bool made = false;
            bool written = WriteMember(source, payloadStart, folder, records[i], made, why, kind);
            created[i] = made;
            if (written) continue;
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failed.exchange(true)) {
                reason = why;
                failedKind = kind;
            }
            return;
        }
    };
    std::vector<Source> sources;
    for (size_t w = 1; w < WorkerCount(records); ++w) sources.push_back(SameArchive(s));
    std::vector<std::thread> workers;
    for (Source& source : sources) workers.emplace_back(work, std::ref(source));
    work(s);
    for (std::thread& worker : workers) worker.join();
    return !failed;
}

// The name an old file waits under in the unpack folder while the members take their places:
// a leading dot, so no member can have it.
std::string SetAsideName(size_t i) { return std::string(UnpackFolder) + "/.old" + std::to_string(i); }

// Puts the written members in their places: the old files of their names are set aside first
// (an INTRO30.DOC beside a new intro30.doc would let the viewer open either), then each member
// is renamed from the unpack folder. A rename that fails puts back everything done so far, so
// the folder holds either every new file or every old one.
bool PlaceMembers(const std::vector<IndexRecord>& records, const std::vector<std::string>& present,
                  std::string& reason) {
    size_t setAside = 0, placed = 0;
    while (setAside < present.size() && rename(present[setAside].c_str(), SetAsideName(setAside).c_str()) == 0)
        ++setAside;
    if (setAside == present.size()) {
        for (; placed < records.size(); ++placed) {
            const std::string from = std::string(UnpackFolder) + "/" + records[placed].Name;
            if (rename(from.c_str(), records[placed].Name.c_str()) != 0) break;
        }
    }
    if (placed == records.size()) return true;
    const int error = errno;
    for (size_t i = 0; i < placed; ++i) unlink(records[i].Name.c_str());
    for (size_t i = 0; i < setAside; ++i) rename(SetAsideName(i).c_str(), present[i].c_str());
    return Fail(reason, "the files cannot be put in place: " + std::string(std::strerror(error)));
}

bool Extract(Source& s, std::string& reason, ExtractFailure* failure) {
    auto refuse = [&](ExtractFailure kind) {
        if (failure != nullptr) *failure = kind;
        return false;
    };
    if (failure != nullptr) *failure = ExtractFailure::None;
    std::vector<IndexRecord> records;
    uint64_t payloadStart = 0;
    if (!CheckArchive(s, records, payloadStart, reason)) return refuse(ExtractFailure::Damaged);
    std::vector<std::string> present;
    if (!CheckTargets(records, present, reason)) return refuse(ExtractFailure::FolderRefused);

    if (!RemoveUnpackFolder()) {
        reason = std::string(UnpackFolder) + " is in the way (a folder an earlier unpacking left)";
        return refuse(ExtractFailure::FolderRefused);
    }
    std::vector<uint8_t> created;
    ExtractFailure kind = ExtractFailure::FolderRefused;
    // Where no file is replaced the members go straight to their places, and a failure takes
    // back the files made: a rename a member would cost as much again as writing it.
    if (present.empty()) {
        if (WriteMembers(s, payloadStart, AT_FDCWD, records, created, reason, kind)) return true;
        for (size_t i = 0; i < records.size(); ++i)
            if (created[i]) unlink(records[i].Name.c_str());
        return refuse(kind);
    }
    if (mkdir(UnpackFolder, 0700) != 0) {
        reason = errno == ENOSPC ? "the disk is full"
                                 : std::string("this folder cannot be written: ") + std::strerror(errno);
        return refuse(ExtractFailure::FolderRefused);
    }
    int folder = open(UnpackFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    bool ok = folder >= 0 ? WriteMembers(s, payloadStart, folder, records, created, reason, kind)
                          : Fail(reason, "this folder cannot be written");
    if (folder >= 0) close(folder);
    ok = ok && PlaceMembers(records, present, reason);
    RemoveUnpackFolder();
    return ok ? true : refuse(kind);
}

}  // namespace

bool IsArchiveName(const std::string& name) {
    std::string upper = UpperCase(name);
    return upper == "MAG.30" || upper == "MAGA.EXE";
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: feed large buffers in pieces.
    while (size > 0) {
        uInt piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = crc32(crc, data, piece);
        data += piece;
        size -= piece;
    }
    return static_cast<uint32_t>(crc);
}

bool AppendArchive(const std::vector<PackedFile>& files, std::vector<uint8_t>& out, std::string& reason) {
    if (files.size() > MaxFiles) return Fail(reason, "too many files");
    uint64_t total = 0;
    std::unordered_set<std::string> seen;
    for (const PackedFile& file : files) {
        if (!IsPlainDosName(file.Name))
            return Fail(reason, "\"" + file.Name + "\" is not a plain DOS name (8.3, no path)");
        if (IsArchiveName(file.Name))
            return Fail(reason,
                        "\"" + file.Name + "\" is the archive's own name: unpacked, it would overwrite the archive");
        if (!seen.insert(UpperCase(file.Name)).second) return Fail(reason, "\"" + file.Name + "\" is given twice");
        total += file.Data.size();
    }
    if (total > MaxTotalSize) return Fail(reason, "the files are too large");

    size_t payloadStart = out.size();
    std::vector<uint8_t> index;
    for (const PackedFile& file : files) {
        uLongf packedLength = compressBound(static_cast<uLong>(file.Data.size()));
        std::vector<uint8_t> packed(packedLength);
        int status = compress2(packed.data(), &packedLength, file.Data.data(), static_cast<uLong>(file.Data.size()),
                               Z_BEST_COMPRESSION);
        if (status != Z_OK) return Fail(reason, "zlib could not pack " + file.Name);
        packed.resize(packedLength);
        // Files that do not shrink (the zips, the tiny ones) are stored as they are.
        bool stored = packed.size() >= file.Data.size();
        const std::vector<uint8_t>& data = stored ? file.Data : packed;

        index.push_back(static_cast<uint8_t>(file.Name.size()));
        index.insert(index.end(), file.Name.begin(), file.Name.end());
        index.push_back(stored ? MethodStored : MethodZlib);
        PutU32(index, static_cast<uint32_t>(out.size() - payloadStart));
        PutU32(index, static_cast<uint32_t>(data.size()));
        PutU32(index, static_cast<uint32_t>(file.Data.size()));
        PutU32(index, Crc32(file.Data.data(), file.Data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    uint32_t indexOffset = static_cast<uint32_t>(out.size() - payloadStart);
    out.insert(out.end(), index.begin(), index.end());
    uint32_t payloadSize = static_cast<uint32_t>(out.size() - payloadStart);
    uint32_t payloadCrc = Crc32(out.data() + payloadStart, payloadSize);

    size_t trailerStart = out.size();
    out.insert(out.end(), Magic.begin(), Magic.end());
    PutU32(out, payloadSize);
    PutU32(out, indexOffset);
    PutU32(out, static_cast<uint32_t>(files.size()));
    PutU32(out, payloadCrc);
    PutU32(out, Crc32(out.data() + trailerStart, TrailerCrcOffset));
    return true;
}

bool ReadArchive(const uint8_t* bytes, size_t size, std::vector<PackedFile>& files, std::string& reason) {
    files.clear();
    Source s;
    s.Memory = bytes;
    s.Size = size;
    std::vector<IndexRecord> records;
    uint64_t payloadStart = 0;
    if (!CheckArchive(s, records, payloadStart, reason)) return false;
    std::vector<PackedFile> unpacked(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        PackedFile& file = unpacked[i];
        file.Name = records[i].Name;
        file.Data.reserve(records[i].Size);
        Sink sink;
        sink.Memory = &file.Data;
        if (!UnpackMember(s, payloadStart, records[i], sink, reason)) return false;
    }
    files = std::move(unpacked);
    return true;
}

namespace {

// The open file as the archive's source; false when it is not a plain file.
bool FileSource(int fd, Source& s, std::string& reason) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(reason, "the archive cannot be read");
    s.File = fd;
    s.Size = static_cast<uint64_t>(st.st_size);
    return true;
}

}  // namespace

bool CheckArchiveFile(int fd, std::string& reason) {
    Source s;
    std::vector<IndexRecord> records;
    uint64_t payloadStart = 0;
    return FileSource(fd, s, reason) && CheckArchive(s, records, payloadStart, reason);
}

bool ExtractArchiveFile(int fd, std::string& reason, ExtractFailure* failure) {
    Source s;
    if (FileSource(fd, s, reason)) return Extract(s, reason, failure);
    if (failure != nullptr) *failure = ExtractFailure::Damaged;
    return false;
}

void FailWritesAfter(int64_t bytes, int error) {
    FailingWriteError = error;
    WritesLeft = bytes;
    WriteLimitSet = bytes >= 0;
}

}  // namespace archive
