// The trailer of signed and unsigned executables, and the image cleaning that turns a program image
// copied out of a signed file into a well-formed unsigned program.
#include <gtest/gtest.h>

#include <functional>

#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/PeImage.h"
#include "tests/PeWriter.h"

namespace {

using testpe::Bytes;
using testpe::Cat;
using testpe::Trailer;
using namespace packformat;

// With a 1024-byte program and the 100-byte pack, an installer's trailer starts at 1124.
constexpr std::size_t kProgramSize = 1024;
const Bytes kPack(100, 0x33);

// Program, pack and trailer as the packager writes them.
Bytes Installer(bool pe32Plus = false, std::uint32_t magic = kMagicInstaller) {
  // The 12-byte trailer ends an unsigned installer, so it is found in the file's last 12 bytes.
  return Cat(Cat(testpe::Program(kProgramSize, pe32Plus), kPack), Trailer(kProgramSize, magic));
}

Bytes SignedInstaller(int padding, bool pe32Plus = false) {
  Bytes file = Installer(pe32Plus);
  // Sign appends padding bytes and then a 64-byte certificate table, and it sets the security
  // entry to point at that table.
  testpe::Sign(file, padding, 64, pe32Plus);
  return file;
}

// A signed installer changed after signing.
Bytes Changed(int padding, const std::function<void(Bytes&)>& change) {
  Bytes file = SignedInstaller(padding);
  change(file);
  return file;
}

TEST(SignedTrailer, FoundAtTheEndOrJustBeforeACertificateTableAtTheEnd) {
  // Signing appends past the trailer, so a signed installer's trailer stays at 1124, just before
  // the padding and table.
  constexpr std::int64_t kInstallerTrailer = kProgramSize + 100;
  constexpr std::int64_t kAtEnd = -1;  // the last 12 bytes
  const std::uint32_t entry = testpe::SecurityEntry(false);
  struct Case {
    std::string what;
    Bytes file;
    std::int64_t offset;  // where the trailer is read
    bool known;           // it carries a known magic
  };
  std::vector<Case> cases = {
      {"unsigned installer", Installer(), kAtEnd, true},
      {"unsigned in-place installer", Installer(false, kMagicInPlace), kAtEnd, true},
      {"unsigned bare program", testpe::Program(), kAtEnd, false},
      {"signed PE32+ installer", SignedInstaller(3, true), kInstallerTrailer, true},
      {"signed bare program", [] { Bytes b = testpe::Program(); testpe::Sign(b, 4); return b; }(), kAtEnd, false},
      // A table whose own last bytes are a trailer: the last 12 bytes win, as for any file.
      {"last bytes carry a magic", Changed(0, [](Bytes& b) {
         // The 12 bytes written here end the table, so they are the file's last 12 bytes and are
         // read as its trailer.
         const Bytes t = Trailer(7, kMagicUninstaller);
         std::copy(t.begin(), t.end(), b.end() - 12);
       }), kAtEnd, true},
      {"table not at the end", Changed(0, [&](Bytes& b) { PutU32(&b[entry + 4], 56); }), kAtEnd, false},
      {"table past the end", Changed(0, [&](Bytes& b) { PutU32(&b[entry + 4], 72); }), kAtEnd, false},
      {"table overflowing 32 bits", Changed(0, [&](Bytes& b) { PutU32(&b[entry], 0xFFFFFFF0u); }), kAtEnd, false},
      {"table inside the headers", Changed(0, [&](Bytes& b) {
         // The table is moved to 0x100 and sized to run to the file's end, so it starts inside the
         // headers.
         PutU32(&b[entry], 0x100);
         PutU32(&b[entry + 4], static_cast<std::uint32_t>(b.size() - 0x100));
       }), kAtEnd, false},
      {"non-zero padding", Changed(3, [](Bytes& b) { b[b.size() - 64 - 2] = 1; }), kAtEnd, false},
      {"eight bytes of padding", SignedInstaller(8), kAtEnd, false},
      {"four data directories", Changed(0, [](Bytes& b) { PutU32(&b[testpe::kOptionalHeader + 92], 4); }), kAtEnd, false},
      {"optional header too small for the security entry",
       Changed(0, [](Bytes& b) { PutU16(&b[testpe::kSignatureOffset + 20], 96 + 32); }), kAtEnd, false},
      {"unknown optional header magic", Changed(0, [](Bytes& b) { PutU16(&b[testpe::kOptionalHeader], 0x107); }), kAtEnd,
       false},
      {"no PE signature", Changed(0, [](Bytes& b) { b[testpe::kSignatureOffset + 1] = 'X'; }), kAtEnd, false},
      {"no MZ", Changed(0, [](Bytes& b) { b[0] = 'Z'; }), kAtEnd, false},
      {"e_lfanew past the end", Changed(0, [](Bytes& b) { PutU32(&b[0x3C], 0xFFFFFFF0u); }), kAtEnd, false},
      {"e_lfanew at the last bytes", Changed(0, [](Bytes& b) { PutU32(&b[0x3C], static_cast<std::uint32_t>(b.size() - 4)); }),
       kAtEnd, false},
      {"e_lfanew onto the DOS header", Changed(0, [](Bytes& b) { PutU32(&b[0x3C], 0); }), kAtEnd, false},
      {"truncated header", [] { Bytes b = testpe::Program(); b.resize(0xA0); return b; }(), kAtEnd, false},
  };
  // Padding of 0 to 7 bytes is accepted, unlike the 8 bytes above.
  for (int padding = 0; padding <= 7; ++padding) {
    cases.push_back({"signed with padding " + std::to_string(padding), SignedInstaller(padding), kInstallerTrailer, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream file(c.file.data(), c.file.size());
    ExeTrailer trailer;
    ASSERT_TRUE(ReadExeTrailer(file, trailer));
    // kAtEnd resolves to the file size less 12.
    const std::int64_t offset = c.offset == kAtEnd ? static_cast<std::int64_t>(c.file.size()) - 12 : c.offset;
    EXPECT_EQ(trailer.offset, offset);
    EXPECT_EQ(trailer.End(), offset + 12);
    // The trailer is said to be before a signature only where it was found ahead of the table.
    EXPECT_EQ(trailer.beforeSignature, c.offset != kAtEnd);
    EXPECT_EQ(IsKnownMagic(trailer.magic), c.known);
    // The magic is the 4 bytes at offset+8, and the pack start is the 8 bytes at the offset.
    EXPECT_EQ(trailer.magic, GetU32(&c.file[static_cast<std::size_t>(offset) + 8]));
    EXPECT_EQ(trailer.packStart, static_cast<std::int64_t>(GetU64(&c.file[static_cast<std::size_t>(offset)])));
  }
}

TEST(SignedTrailer, FilesShorterThanATrailerHaveNone) {
  // Files of fewer than 12 bytes cannot hold a trailer.
  for (std::size_t size : {0, 1, 11}) {
    const Bytes bytes(size, 0);
    TMemoryStream file(bytes.data(), bytes.size());
    ExeTrailer trailer;
    EXPECT_FALSE(ReadExeTrailer(file, trailer)) << size;
  }
}

TEST(SignedTrailer, CertificateTableOfASignedFile) {
  const Bytes signedFile = SignedInstaller(5);
  TMemoryStream file(signedFile.data(), signedFile.size());
  const pe::CertificateTable table = pe::ReadCertificateTable(file);
  EXPECT_TRUE(table.named);
  EXPECT_TRUE(table.atEnd);
  // The table starts 64 bytes before the end and fills the rest of the file.
  EXPECT_EQ(table.offset, static_cast<std::int64_t>(signedFile.size()) - 64);
  EXPECT_EQ(table.size, 64);

  const Bytes unsignedFile = Installer();
  TMemoryStream plain(unsignedFile.data(), unsignedFile.size());
  EXPECT_FALSE(pe::ReadCertificateTable(plain).named);
}

TEST(UnsignImage, ClearsTheSecurityEntryAndCutsATableAtTheEnd) {
  const std::size_t entry = testpe::SecurityEntry(false);
  struct Case {
    std::string what;
    Bytes image;
    bool changed;
    std::size_t size;  // after cleaning
  };
  const Bytes program = testpe::Program(kProgramSize);
  const Bytes signedProgram = [&] { Bytes b = program; testpe::Sign(b, 5); return b; }();
  // The first 1024 bytes keep the signed security entry and checksum but none of the table.
  const Bytes cutFromSignedInstaller = [] {
    Bytes b = SignedInstaller(4);
    b.resize(kProgramSize);
    return b;
  }();
  const Bytes tableInside = [&] {
    Bytes b = signedProgram;
    // After one byte is appended the table no longer ends the file, so only the entry and the
    // checksum are cleared and nothing is cut.
    b.push_back(0x77);  // something appended after signing
    return b;
  }();
  const std::vector<Case> cases = {
      {"unsigned program", program, false, kProgramSize},
      {"signed program: the table goes, its padding stays", signedProgram, true, kProgramSize + 5},
      {"image cut from a signed installer", cutFromSignedInstaller, true, kProgramSize},
      {"table no longer at the end", tableInside, true, tableInside.size()},
      {"not a program", Bytes(300, 0x41), false, 300},
      {"truncated header", Bytes(program.begin(), program.begin() + 0xA0), false, 0xA0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = c.image;
    EXPECT_EQ(pe::UnsignImage(image), c.changed);
    ASSERT_EQ(image.size(), c.size);
    if (!c.changed) {
      EXPECT_EQ(image, c.image);
      continue;
    }
    // Cleaning zeroes the 8-byte security entry and the 4-byte checksum.
    EXPECT_EQ(GetU64(&image[entry]), 0u);
    EXPECT_EQ(GetU32(&image[testpe::kChecksum]), 0u);
    // Nothing else changes: with the two fields put back, the bytes are the old image's start.
    PutU64(&image[entry], GetU64(&c.image[entry]));
    PutU32(&image[testpe::kChecksum], GetU32(&c.image[testpe::kChecksum]));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), c.image.begin()));
    // A cleaned image is left alone the next time.
    Bytes again = image;
    PutU64(&again[entry], 0);
    PutU32(&again[testpe::kChecksum], 0);
    EXPECT_FALSE(pe::UnsignImage(again));
  }
  // The cleaned program equals the unsigned one but for the checksum the signing tool changed.
  Bytes image = cutFromSignedInstaller;
  pe::UnsignImage(image);
  Bytes expected = program;
  PutU32(&expected[testpe::kChecksum], 0);
  // The unsigned program differs from the cleaned one only in its checksum, so it is zeroed before
  // the comparison.
  EXPECT_EQ(image, expected);
}

TEST(UnsignImage, HandlesPe32Plus) {
  Bytes image = SignedInstaller(2, true);
  image.resize(kProgramSize);
  EXPECT_TRUE(pe::UnsignImage(image));
  // In PE32+ the security entry lies at another offset, so SecurityEntry(true) is used to check
  // it.
  EXPECT_EQ(GetU64(&image[testpe::SecurityEntry(true)]), 0u);
}

}  // namespace
