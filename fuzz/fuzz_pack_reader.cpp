// Opens the input as a pack file. The first byte picks the form of the rest of the input:
//   even: the rest is the file as it stands on disk;
//   odd:  the rest describes a pack that the target writes with the pack writer, damages at a few
//         chosen bytes and then reads, which reaches the directory, the index and the payloads
//         far more often than raw bytes would:
//           u8  bit 0: an installer-like file (program bytes, pack, trailer); bit 1: the reader
//               keeps the file open; bits 2-3: which trailer magic
//           u8  entry count (mod 6)
//           with bit 0: u8 program size, then the program bytes
//           per entry: u8 name size, name, u8 flags (bit 0 compress, bit 1 scramble),
//                      u16 content size, content
//           the rest: up to 16 damages of u32 file position (mod file size), u8 value XORed in
// The pack as written must read back exactly. Damaged or random files may be refused or yield
// damaged entries, but must never crash the reader or make it throw: every read it makes lies
// inside a file whose size it knows. Every entry is also read as a stream, which must give what
// GetEntry gives, and throw EPackEntryDamaged (nothing else) where GetEntry finds damage.
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "common/uAnsiLowerCase.h"
#include "fuzz/FuzzSupport.h"
#include "pack/EntryStream.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "platform/host/HostPlatform.h"

namespace {

HostPlatform host;
std::string packPath;

struct Region {
  std::int64_t start = 0, end = 0;
};

void WriteFile(const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(packPath.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  FUZZ_CHECK(std::fclose(f) == 0);
}

// The pack region a trailer points at, found the way packtool finds it; false when the file has
// no trailer with a known magic or the trailer's region is unusable.
bool TrailerRegion(const std::vector<std::uint8_t>& file, Region& region) {
  TMemoryStream stream(file.data(), file.size());
  ExeTrailer trailer;
  if (!ReadExeTrailer(stream, trailer) || !IsKnownMagic(trailer.magic)) return false;
  region.start = trailer.packStart;
  region.end = trailer.offset;
  return region.start >= 0 && region.start < region.end;
}

// Entry i read as a stream in reads of a few sizes; false when it throws EPackEntryDamaged.
bool ReadAsStream(TFilePack& pack, int i, std::vector<std::uint8_t>& out) {
  out.clear();
  try {
    const auto stream = pack.OpenEntryStream(i, 4096);
    FUZZ_CHECK(stream);
    std::uint8_t buffer[3001];
    std::size_t ask = 1;
    for (std::size_t n; (n = stream->Read(buffer, ask)) != 0; ask = ask * 7 % sizeof buffer + 1) {
      out.insert(out.end(), buffer, buffer + n);
    }
    FUZZ_CHECK(out.size() == static_cast<std::uint64_t>(stream->Size()));
    return true;
  } catch (const EPackEntryDamaged&) {
    return false;
  }
}

// Reads everything a tool would read from the pack, checking what must hold whatever the bytes.
void Walk(const Region& region, bool keepOpen) {
  TFilePack pack(packPath, keepOpen ? PackOpen::ReadKeptOpen : PackOpen::Read, region.start, region.end);
  const int count = pack.EntryCount();
  if (pack.OpenFailed) {
    FUZZ_CHECK(count == 0 && pack.GetNames().empty() && !pack.HasIndex());
    FUZZ_CHECK(!pack.GetEntry(0));
    return;
  }
  FUZZ_CHECK(pack.GetNames().size() == static_cast<std::size_t>(count));
  int reported = 0;
  pack.OnChecksumError = [&reported](const std::string&) { ++reported; };
  for (int i = 0; i < count; ++i) {
    const StoredState state = pack.CheckStored(i);
    const int before = reported;
    const std::unique_ptr<TMemoryStream> data = pack.GetEntry(i);
    std::vector<std::uint8_t> streamed;
    if (state == StoredState::Outside || state == StoredState::Damaged) {
      FUZZ_CHECK(!data && reported == before + 1);
      FUZZ_CHECK(!ReadAsStream(pack, i, streamed));
      continue;
    }
    FUZZ_CHECK(reported == before);
    if (!pack.Entry(i).compressed) FUZZ_CHECK(data && data->Size() == pack.Entry(i).storedSize);
    if (data) FUZZ_CHECK(data->Position() == 0);
    // Below 16 MiB both readers verify the checksum (a stream does above as well); a stream
    // refuses a stored entry whose directory gives another payload size, which GetEntry ignores.
    const TFilePackEntry& entry = pack.Entry(i);
    const bool read = ReadAsStream(pack, i, streamed);
    if (state == StoredState::Unchecked) continue;
    if (data && (entry.compressed || entry.payloadSize == entry.storedSize)) {
      FUZZ_CHECK(read && streamed == data->Bytes());
    } else {
      FUZZ_CHECK(!read);
    }
  }
  for (const std::string& name : pack.GetNames()) pack.GetEntry(pack.IndexOf(name));
  FUZZ_CHECK(!pack.GetEntry(-1) && !pack.GetEntry(count));
}

void WalkFile(const std::vector<std::uint8_t>& file, bool keepOpen) {
  WriteFile(file);
  Walk(Region{}, keepOpen);
  Region region;
  if (TrailerRegion(file, region)) Walk(region, !keepOpen);
}

struct Added {
  std::string name;
  std::vector<std::uint8_t> content;
};

void WriteAndDamage(InputCursor& in) {
  const std::uint8_t options = in.U8();
  const bool installer = options & 1, keepOpen = options & 2;
  const std::uint32_t magics[] = {packformat::kMagicInstaller, packformat::kMagicInPlace,
                                  packformat::kMagicUninstaller};
  const std::uint32_t magic = magics[((options >> 2) & 3) % 3];
  const int count = in.U8() % 6;
  const std::vector<std::uint8_t> program = installer ? in.Bytes(in.U8()) : std::vector<std::uint8_t>();
  WriteFile(program);

  std::vector<Added> added;
  {
    TFilePack writer(packPath, PackOpen::Write, static_cast<std::int64_t>(program.size()), 0);
    for (int i = 0; i < count; ++i) {
      Added a;
      a.name = in.Text(in.U8());
      const std::uint8_t flags = in.U8();
      a.content = in.Bytes(in.U16());
      TMemoryStream source(a.content.data(), a.content.size());
      FUZZ_CHECK(writer.Add(a.name, source, flags & 1, flags & 2) == i);
      added.push_back(std::move(a));
    }
    FUZZ_CHECK(writer.Save());
  }
  if (installer) {
    auto file = Platform().OpenFile(packPath, FileMode::OpenReadWrite, FileShare::DenyWrite);
    AppendExeTrailer(*file, ExeTrailer{static_cast<std::int64_t>(program.size()), magic});
  }
  std::vector<std::uint8_t> file = ReadWholeFile(packPath);

  // The pack as written reads back exactly.
  Region region;
  if (installer) FUZZ_CHECK(TrailerRegion(file, region));
  {
    TFilePack pack(packPath, keepOpen ? PackOpen::ReadKeptOpen : PackOpen::Read, region.start, region.end);
    FUZZ_CHECK(!pack.OpenFailed && pack.Version() == 30 && pack.IndexLoaded());
    FUZZ_CHECK(pack.EntryCount() == count);
    for (int i = 0; i < count; ++i) {
      const std::string folded = FoldCase(added[static_cast<std::size_t>(i)].name);
      FUZZ_CHECK(pack.Name(i) == folded);
      FUZZ_CHECK(pack.CheckStored(i) == StoredState::Ok);
      const std::unique_ptr<TMemoryStream> data = pack.GetEntry(i);
      FUZZ_CHECK(data && data->Bytes() == added[static_cast<std::size_t>(i)].content);
      std::vector<std::uint8_t> streamed;
      FUZZ_CHECK(ReadAsStream(pack, i, streamed) && streamed == data->Bytes());
      // A name added twice finds its last entry; an empty name has no index record.
      int expected = -1;
      for (int j = 0; j < count && !folded.empty(); ++j) {
        if (FoldCase(added[static_cast<std::size_t>(j)].name) == folded) expected = j;
      }
      FUZZ_CHECK(pack.IndexOf(added[static_cast<std::size_t>(i)].name) == expected);
    }
  }

  bool damaged = false;
  for (int k = 0; k < 16 && in.Left() >= 5 && !file.empty(); ++k) {
    const std::uint32_t at = in.U32() % file.size();
    file[at] ^= in.U8();
    damaged = true;
  }
  if (damaged) WalkFile(file, keepOpen);
}

void RemovePackFile() { ::unlink(packPath.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPlatform(&host);
  // One file per process, rewritten for every input; TMPDIR lets a runner keep it among its own
  // files, since a crash ends the process before the file can be removed.
  const char* folder = std::getenv("TMPDIR");
  if (!folder || !*folder) folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  packPath = std::string(folder) + "/kit-fuzz-pack-" + std::to_string(::getpid()) + ".bin";
  std::atexit(RemovePackFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  InputCursor in(data + 1, size - 1);
  try {
    if (data[0] & 1) WriteAndDamage(in);
    else WalkFile(in.Rest(), false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pack reader threw: %s\n", e.what());
    std::abort();
  }
  return 0;
}
