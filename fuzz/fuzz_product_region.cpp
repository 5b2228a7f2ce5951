// Writes a product region from the input's files, reads it back exactly, then damages the host's
// bytes and the catalogue's at chosen places and reads every file again: a file either reads
// back as the very bytes that were written or throws EProductDamaged (nothing else), and a
// damaged catalogue is refused or read as the others are.
//
// Input:
//   u8  file count (mod 5), u16 piece size (1 + value mod 4096)
//   per file: u8 name choice, u16 size, the bytes (fewer at the input's end)
//   the rest: up to 16 damages of u8 target (bit 0: the catalogue, else the host), u32 position
//             (mod its size), u8 value XORed in
#include <exception>
#include <memory>

#include "common/Xxh64.h"
#include "fuzz/FuzzSupport.h"
#include "pack/ProductCatalog.h"
#include "pack/ProductRegion.h"
#include "platform/host/HostPlatform.h"

namespace {

HostPlatform host;

using Bytes = std::vector<std::uint8_t>;

const char* const kNames[] = {
    "Setup.exe", "Data\\ReadMe.TXT", "\x83\x5C\x83\x74\x83\x67\\\x95\x5C.txt", "a", "Data\\Sub\\\x83\x7C.bin",
    "Empty", "Program\\App.DLL", "x.y.z",
};

// (An empty vector's data() may be null, which the digest must not be handed.)
std::uint64_t DigestOf(const Bytes& bytes) {
  static const std::uint8_t none = 0;
  return TXxh64::Of(bytes.empty() ? &none : bytes.data(), bytes.size());
}

// Reads file i of the region to its end in reads of a few sizes; false when it is damaged.
bool ReadFile(TProductRegion& region, std::size_t i, Bytes& out) {
  out.clear();
  try {
    auto stream = region.Open(i);
    std::uint8_t buffer[5003];
    std::size_t ask = 3;
    for (std::size_t n; (n = stream->Read(buffer, ask)) != 0; ask = ask * 13 % sizeof buffer + 1) {
      out.insert(out.end(), buffer, buffer + n);
    }
    return true;
  } catch (const EProductDamaged&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPlatform(&host);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputCursor in(data, size);
  const std::size_t count = in.U8() % 5;
  TProductWriteOptions options;
  options.pieceSize = 1 + in.U16() % 4096;
  std::uint8_t salt[256];
  for (int i = 0; i < 256; ++i) salt[i] = static_cast<std::uint8_t>(i % 255);
  options.salt = salt;
  std::vector<Bytes> contents;
  std::vector<TProductInput> inputs;
  for (std::size_t i = 0; i < count; ++i) {
    TProductInput input;
    input.name = kNames[in.U8() % (sizeof kNames / sizeof kNames[0])] + std::string(i, '_');
    contents.push_back(in.Bytes(in.U16()));
    input.size = contents.back().size();
    inputs.push_back(std::move(input));
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Bytes* content = &contents[i];
    inputs[i].open = [content] { return std::make_unique<TMemoryStream>(*content); };
  }

  try {
    const Bytes image = {'M', 'Z', 0, 0};
    auto file = std::make_shared<TMemoryStream>(image);
    const TProductCatalog catalog = WriteProductRegion(*file, inputs, options);
    const std::int64_t regionEnd = file->Size();
    file->Seek(regionEnd);
    file->Write("settings", 8);
    Bytes catalogBytes = EncodeProductCatalog(catalog);

    // As written, every file reads back exactly.
    {
      TProductRegion region(file, regionEnd, catalog);
      FUZZ_CHECK(!region.OpenFailed());
      for (std::size_t i = 0; i < count; ++i) {
        Bytes read;
        FUZZ_CHECK(ReadFile(region, i, read) && read == contents[i]);
      }
    }

    bool damaged = false;
    for (int k = 0; k < 16 && in.Left() >= 6; ++k) {
      Bytes& target = in.U8() & 1 ? catalogBytes : file->Bytes();
      const std::uint32_t at = in.U32();
      target[at % target.size()] ^= in.U8();
      damaged = true;
    }
    if (!damaged) return 0;
    TProductCatalog read;
    if (!DecodeProductCatalog(catalogBytes.data(), catalogBytes.size(), read)) return 0;
    TProductRegion region(file, regionEnd, read);
    for (std::size_t i = 0; i < read.files.size(); ++i) {
      Bytes bytes;
      if (!ReadFile(region, i, bytes)) continue;
      // What reads without complaint is what the catalogue's digest names; unless the catalogue's
      // digest itself was changed, that is the file as written.
      FUZZ_CHECK(DigestOf(bytes) == read.files[i].digest);
      if (i < count && read.files[i].digest == catalog.files[i].digest) FUZZ_CHECK(bytes == contents[i]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "product region threw: %s\n", e.what());
    std::abort();
  }
  return 0;
}
