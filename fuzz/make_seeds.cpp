// Writes a small starting corpus for every fuzz target: <dir>/<target>/seedN. The inputs are
// valid instances of each format (so that the fuzzer starts deep inside the parsers) and a few
// edge cases; each stays well under 64 KiB.
//
// usage: make_seeds DIR
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "common/CountedString.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/ProductCatalog.h"
#include "pack/ProductRegion.h"
#include "pack/uCompress.h"
#include "pack/uFilePack.h"
#include "pack/uHashTable.h"
#include "pack/uScramble.h"
#include "platform/host/HostPlatform.h"
#include "tests/BmpWriter.h"
#include "tests/PeWriter.h"
#include "tests/TestData.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

// Output directory taken from the command line. It is set in main before any seed is built, and
// WritePack also puts its temporary pack file here.
std::string root;

// Copies exactly the string's size, so a std::string built with an explicit length keeps its
// embedded NUL bytes. Several seed builders below shadow this name with local lambdas that take a
// pointer and a length instead.
Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Takes the first vector by value, so the caller's copy stays unchanged and Cat(Cat(x, y), z) can
// be chained freely.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Little-endian: low byte first, for example U16(0x1234) gives {0x34, 0x12}.
Bytes U16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
// Low half first, so the bytes are little-endian too: U32(256) gives {0x00, 0x01, 0x00, 0x00}.
Bytes U32(std::uint32_t v) { return Cat(U16(static_cast<std::uint16_t>(v)), U16(static_cast<std::uint16_t>(v >> 16))); }

Bytes Compress(const Bytes& b) { return CompressBytes(b.data(), b.size()); }

// Writes the seeds as <root>/<target>/seed1, seed2 and so on.
void Save(const std::string& target, const std::vector<Bytes>& seeds) {
  // The result of mkdir is ignored, so an existing folder is reused. If the folder cannot be made
  // for another reason, the fopen below fails and throws instead.
  const std::string folder = root + "/" + target;
  ::mkdir(folder.c_str(), 0755);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    // The size limit is checked seed by seed, so seeds written before an oversized one stay on
    // disk when this throws.
    if (seeds[i].size() >= 64 * 1024) throw std::runtime_error(target + ": seed too large");
    const std::string path = folder + "/seed" + std::to_string(i + 1);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed open, a short write or a failed close all end in the same exception, which names
    // the path.
    if (!f || std::fwrite(seeds[i].data(), 1, seeds[i].size(), f) != seeds[i].size() || std::fclose(f) != 0) {
      throw std::runtime_error("cannot write " + path);
    }
  }
}

// --- Counted strings ----------------------------------------------------------------------------

std::vector<Bytes> CountedStrings() {
  // The three counted strings go back to back into one stream, so the reader must walk from one to
  // the next.
  TMemoryStream s;
  WriteCountedString(&s, "");
  WriteCountedString(&s, "setup.ini");
  WriteCountedString(&s, "\x83\x5C\x83\x74\x83\x67\\data\\pic.bmp");  // double-byte characters
  // This truncated string is appended after the three valid ones, so the reader meets it only
  // after three successful reads.
  Bytes cut = U16(40);  // claims more bytes than follow
  cut.insert(cut.end(), 10, 'x');
  // The third seed is a lone byte, too short even for the 16-bit count.
  return {s.Bytes(), Cat(s.Bytes(), cut), {0x01}};
}

// --- Compressed streams ---------------------------------------------------------------------------

std::vector<Bytes> CompressedStreams() {
  // The older form: size first, no flags, 32-bit data counts; one all-literal block.
  const Bytes older = Cat(Cat(U32(3), {0xFE, 0x7F, 0xFE, 0xFF}), Cat(U32(3), Of("abc")));
  // Codes 128..135 each stand for the previous one twice, 128 for "aa": one packed byte gives
  // 256 bytes through eight levels of nesting.
  Bytes nested = Cat(Cat(U32(packformat::kCompressedStreamMagic), U32(packformat::kCompressedFlag16BitCounts)), U32(256));
  nested.insert(nested.end(), {255, 'a', 'a', 6});
  // Code c is defined as two copies of code c - 1 (129 as 128 128, up to 135 as 134 134). Since
  // 128 expands to 2 bytes, 135 expands to 2^8 = 256, matching the 256 written as the data size.
  for (int c = 129; c <= 135; ++c) nested.insert(nested.end(), {static_cast<std::uint8_t>(c - 1), static_cast<std::uint8_t>(c - 1)});
  // The final 135 is the one packed code that the whole 256-byte output unfolds from.
  nested.insert(nested.end(), {247, 1, 0, 135});
  // The compressed seeds cover an empty input, text, a picture, binary data, noise and a text
  // large enough to span several blocks, followed by the two hand-built streams.
  return {Compress({}),
          Compress(testdata::Text(2000, 1)),
          Compress(testdata::Picture(16, 12, 2)),
          Compress(testdata::Binary(3000, 3)),
          Compress(testdata::Noise(1000, 16, 4)),
          Compress(testdata::Text(20000, 5)),
          older,
          nested};
}

// Seeds for fuzz_compress_diff are raw inputs, not compressed streams.
std::vector<Bytes> CompressorInputs() {
  Bytes all;
  // Every byte value from 0 to 255 appears exactly once.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  return {testdata::Text(3000, 5),    testdata::Binary(4000, 6), testdata::Picture(20, 10, 7),
          testdata::TableFillingNoise(), testdata::Noise(2000, 4, 8), all,
          Of("abababab")};
}

// --- Hash index -------------------------------------------------------------------------------------

void FillSampleTable(THashTable& table) {
  // The names mix case, a backslash path and a double-byte name, so the table's hashing and name
  // handling see each kind.
  const char* names[] = {"setup.ini", "Data\\Pic.bmp", "\x83\x5C\x83\x74\x83\x67.txt", "readme.txt"};
  for (std::uint16_t i = 0; i < 4; ++i) {
    std::uint8_t record[2];
    // Each record holds the entry's own index as two bytes, which keeps the four records distinct.
    PutU16(record, i);
    table.Add(names[i], record, 2);
  }
}

// The plain content that the index stream holds compressed and scrambled.
Bytes PlainContent(const THashTable& table, bool withHash) {
  // Rebuilds by hand the layout the structured seeds carry. Per bucket it writes a 16-bit entry
  // count, then for each entry its counted name, a 64-bit offset and, when asked, a 32-bit hash.
  TMemoryStream plain;
  for (const _THashTableIndex& bucket : table.Buckets()) {
    WriteU16(plain, static_cast<std::uint16_t>(bucket.size()));
    for (const _THashTableData2& entry : bucket) {
      WriteCountedString(&plain, entry.name);
      WriteU64(plain, static_cast<std::uint64_t>(entry.offset));
      // The seed that sets option bit 0 is built with withHash false, so in that layout each entry
      // has no hash field.
      if (withHash) WriteU32(plain, entry.hash);
    }
  }
  // The table's store bytes follow directly after the last bucket.
  return Cat(plain.Bytes(), table.Store().Bytes());
}

std::vector<Bytes> HashIndexes() {
  // Both tables use the pack's bucket count, so their saved forms match what a pack would hold.
  THashTable table(packformat::kPackBuckets);
  FillSampleTable(table);
  // The empty table gives a seed with no entries at all.
  THashTable empty(packformat::kPackBuckets);
  TMemoryStream saved, savedEmpty;
  // SaveToStream produces the stored form. The seeds that carry it start with the selector byte
  // 0x00.
  table.SaveToStream(&saved);
  empty.SaveToStream(&savedEmpty);
  // Structured form: option byte (bit 0: version 1.2), entry count, store size, plain content.
  const Bytes fields = Cat(U32(static_cast<std::uint32_t>(table.EntryCount())), U32(static_cast<std::uint32_t>(table.Store().Size())));
  // The first byte chooses the form: 0x00 for the saved stream, 0x01 for the structured fields
  // followed by the plain content.
  return {Cat({0x00}, saved.Bytes()), Cat({0x00}, savedEmpty.Bytes()),
          Cat(Cat({0x01, 0x00}, fields), PlainContent(table, true)),
          Cat(Cat({0x01, 0x01}, fields), PlainContent(table, false))};
}

// --- Packs --------------------------------------------------------------------------------------------

struct SampleEntry {
  std::string name;
  Bytes content;
  // Passed straight to TFilePack::Add for each entry.
  bool compress, scramble;
};

// Writes a pack (after `program`, when there is one) and returns the file's bytes.
Bytes WritePack(const Bytes& program, const std::vector<SampleEntry>& entries, std::uint32_t magic) {
  // A scratch file inside the output folder. It is removed once its bytes have been read back.
  const std::string path = root + "/pack.tmp";
  {
    // The file is created (and the program written) inside its own scope, so the handle is closed
    // before TFilePack opens the same path.
    auto file = Platform().OpenFile(path, FileMode::Create, FileShare::DenyWrite);
    if (!program.empty()) file->Write(program.data(), program.size());
  }
  {
    // The start offset is the program's size, so the pack is written right after the program
    // bytes.
    TFilePack writer(path, PackOpen::Write, static_cast<std::int64_t>(program.size()), 0);
    for (const SampleEntry& e : entries) {
      TMemoryStream source(e.content.data(), e.content.size());
      writer.Add(e.name, source, e.compress, e.scramble);
    }
    // The writer's scope ends after Save, closing the pack before a trailer is appended to it.
    writer.Save();
  }
  // A magic of 0 means no trailer is added.
  if (magic != 0) {
    auto file = Platform().OpenFile(path, FileMode::OpenReadWrite, FileShare::DenyWrite);
    // The trailer records where the pack starts, which is the program's size, together with the
    // magic.
    AppendExeTrailer(*file, ExeTrailer{static_cast<std::int64_t>(program.size()), magic});
  }
  // The file is read only after every handle has been closed, so the bytes include the trailer.
  Bytes bytes = ReadWholeFile(path);
  ::unlink(path.c_str());
  return bytes;
}

// Turns a version 3.0 pack without scrambled payloads into the same pack in version 2.0 (fixed
// name key, marker under key 0) or 1.0 (no index, no header block, a bare tail).
Bytes Downgrade(Bytes pack, int version) {
  using namespace packformat;
  // The header block must be the file's last bytes. This holds for plainPack, which has neither
  // program nor trailer.
  std::uint8_t* block = pack.data() + pack.size() - kPackHeaderBlockSize;
  const std::uint32_t key = HeaderKeyOf(block + kHeaderSaltOffset);
  // Entry count at 16 and index start at 20 past the tail's offset, read as 32 and 64 bits.
  const std::uint32_t count = GetU32(block + kHeaderTailOffset + 16);
  std::size_t pos = static_cast<std::size_t>(GetU64(block + kHeaderTailOffset + 20));
  // Walks the index in place. Each record is a 16-bit name length, the name, then kEntryRecordSize
  // bytes.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t n = GetU16(pack.data() + pos);
    std::string name(reinterpret_cast<const char*>(pack.data() + pos + 2), n);
    // Moves the name from the pack's own key to kFixedNameKey. The length n is unchanged, so the
    // name is copied back over the same bytes.
    name = ScrambleName(ScrambleName(name, true, key), false, kFixedNameKey);
    std::memcpy(pack.data() + pos + 2, name.data(), n);
    // The record size (2 + n + kEntryRecordSize) is what carries pos to the next record.
    pos += 2 + n + kEntryRecordSize;
  }
  const char* signature = version == 20 ? kPackSignature20 : kPackSignature10;
  // The signature is written over the tail before anything else. For version 1.0, the tail copied
  // below therefore already carries the older signature.
  std::memcpy(block + kHeaderTailOffset, signature, std::strlen(signature));
  if (version == 20) {
    // The marker goes from the pack's key to key 0, and the salt is then zeroed so no key is left
    // behind.
    ScrambleBlock(block + kHeaderMarkerOffset, 32, true, key);
    ScrambleBlock(block + kHeaderMarkerOffset, 32, false, 0);
    std::memset(block + kHeaderSaltOffset, 0, kSaltSize);
    return pack;
  }
  const std::size_t indexSize = GetU32(block + kHeaderIndexSizeOffset);
  // The tail must be copied before the resize, because block points into the pack and the resize
  // drops those bytes.
  const Bytes tail(block + kHeaderTailOffset, block + kHeaderTailOffset + kPackTailSize);
  // Cuts off both the header block and the index that precedes it, leaving the entry data followed
  // by a bare tail.
  pack.resize(pack.size() - kPackHeaderBlockSize - indexSize);
  return Cat(pack, tail);
}

std::vector<Bytes> Packs() {
  // The flags cover all four combinations of compress and scramble, and one entry has empty
  // content.
  const std::vector<SampleEntry> entries = {
      {"Setup.ini", testdata::Text(800, 21), true, true},
      {"data\\pic.bmp", testdata::Picture(12, 8, 22), true, false},
      {"prog.dll", testdata::Binary(600, 23), false, true},
      {"empty.txt", {}, false, false},
  };
  // No entry here is scrambled, because Downgrade handles only packs without scrambled payloads.
  const std::vector<SampleEntry> plainEntries = {
      {"Setup.ini", testdata::Text(300, 24), true, false},
      {"readme.txt", Of("read me"), false, false},
  };
  // Written with no program and no magic, so the header block ends the file as Downgrade requires.
  const Bytes plainPack = WritePack({}, plainEntries, 0);

  // Structured form: options, entry count, [program], entries (name, flags, content), damages.
  Bytes described = {0x01, 0x00, 3};
  // With options 0x03 the entry count of 2 is followed by a program length of 16 and 16 bytes of
  // 0x90.
  Bytes installerDescribed = {0x01, 0x01 | 0x02, 2, 16};
  installerDescribed.insert(installerDescribed.end(), 16, 0x90);
  const std::vector<SampleEntry> few = {{"Setup.ini", testdata::Text(200, 25), true, true},
                                        {"a.txt", Of("abc"), false, true},
                                        {"A.TXT", Of("again"), true, false}};
  for (const SampleEntry& e : few) {
    // An entry is a name length byte, the name, a flag byte (bit 0 compress, bit 1 scramble), a
    // 16-bit content size and the content.
    const Bytes entry = Cat(Cat(Cat({static_cast<std::uint8_t>(e.name.size())}, Of(e.name)),
                                Cat({static_cast<std::uint8_t>((e.compress ? 1 : 0) | (e.scramble ? 2 : 0))},
                                    U16(static_cast<std::uint16_t>(e.content.size())))),
                            e.content);
    described = Cat(described, entry);
    // The installer form gets only the first two entries, matching its count of 2. The test
    // compares addresses, not names, because "a.txt" and "A.TXT" differ only in case.
    if (&e != &few.back()) installerDescribed = Cat(installerDescribed, entry);
  }
  // Two damages, each a 32-bit number followed by a byte, appended after the entries.
  described = Cat(described, Cat(Cat(U32(7), {0x01}), Cat(U32(400), {0x80})));

  // The pack follows a 2048-byte program and ends in an installer trailer. Sign then modifies the
  // whole file.
  Bytes signedInstaller = WritePack(testpe::Program(2048), entries, packformat::kMagicInstaller);
  testpe::Sign(signedInstaller, 5, 96);
  // Seeds from real pack files start with the selector byte 0x00. They include an unsigned
  // installer, a pack with no entries, and both downgraded forms.
  return {Cat({0x00}, WritePack({}, entries, 0)),
          Cat({0x00}, WritePack(testdata::Binary(2048, 26), entries, packformat::kMagicInstaller)),
          Cat({0x00}, signedInstaller),
          Cat({0x00}, WritePack({}, {}, 0)),
          Cat({0x00}, Downgrade(plainPack, 20)),
          Cat({0x00}, Downgrade(plainPack, 10)),
          described,
          installerDescribed};
}

// --- BMP files --------------------------------------------------------------------------------------

std::vector<Bytes> BmpFiles() {
  using testbmp::PackRows;
  // Fields not set here keep their defaults from TBmpFields, and each image below overrides only
  // what it needs.
  auto fields = [](std::int32_t w, std::int32_t h, std::uint16_t bits, Bytes pixels) {
    testbmp::TBmpFields f;
    f.width = w;
    f.height = h;
    f.bits = bits;
    f.pixels = std::move(pixels);
    return f;
  };
  std::vector<Bytes> seeds{testdata::Picture(16, 8, 9)};
  // A 1-bit image, 5 pixels wide, so each row ends partway through a byte.
  testbmp::TBmpFields f = fields(5, 2, 1, PackRows(1, {{1, 0, 1, 1, 0}, {0, 1, 0, 0, 1}}));
  f.palette = {0xFF0000, 0x0000FF};
  seeds.push_back(testbmp::WriteBmp(f));
  // The negative height makes the rows top-down, as the BMP format defines. The indices 5 and 15
  // lie beyond the three palette colours that colorsUsed declares.
  f = fields(3, -2, 4, PackRows(4, {{0, 1, 2}, {5, 15, 1}}));
  f.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  f.colorsUsed = 3;
  seeds.push_back(testbmp::WriteBmp(f));
  f = fields(3, 2, 8, PackRows(8, {{0, 1, 2}, {2, 3, 0}}));
  f.palette = {0x102030, 0x405060, 0x708090};
  seeds.push_back(testbmp::WriteBmp(f));
  f = fields(3, 2, 8, PackRows(8, {{0, 1, 2}, {2, 1, 0}}));
  // A 12-byte header is the old core header form of BMP, here with the same 8-bit image.
  f.headerSize = 12;
  f.palette = {0x102030, 0x405060, 0x708090};
  seeds.push_back(testbmp::WriteBmp(f));
  f = fields(3, 1, 16, PackRows(16, {{0xF800, 0x07E0, 0x0020}}));
  // Compression 3 is the BMP bit-field mode, here with 5-6-5 masks for 16-bit pixels.
  f.compression = 3;
  f.masks = {0xF800, 0x07E0, 0x001F};
  seeds.push_back(testbmp::WriteBmp(f));
  // The same 16-bit image again, now behind a 108-byte header.
  f.headerSize = 108;
  seeds.push_back(testbmp::WriteBmp(f));
  // 32-bit pixels with 10-bit colour masks, a 124-byte header and top-down rows.
  f = fields(2, -2, 32, PackRows(32, {{0xAA123456, 0xFF000000}, {0x3FF00000, 0x000FFC00}}));
  f.headerSize = 124;
  f.compression = 3;
  f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  seeds.push_back(testbmp::WriteBmp(f));
  f = fields(4, 3, 8, {3, 1, 0, 0, 0, 3, 0, 1, 2, 0, 1, 3, 0, 0, 0, 2, 2, 0, 3, 0, 0, 1});
  // Compression 1 is BMP's 8-bit run-length coding, so the pixel bytes are a coded stream rather
  // than rows.
  f.compression = 1;
  f.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  seeds.push_back(testbmp::WriteBmp(f));
  f = fields(5, 2, 4, {5, 0x01, 0, 0, 0, 5, 0x12, 0x0F, 0x20, 0, 0, 2, 1, 0, 0, 1});
  // Compression 2 is the 4-bit run-length coding, with nibbles of index values packed in the coded
  // bytes.
  f.compression = 2;
  f.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  seeds.push_back(testbmp::WriteBmp(f));
  return seeds;
}

// --- Uninstall records ---------------------------------------------------------------------------

// Flag byte, target root and LF, then the record as stored (CR LF after each line).
std::vector<Bytes> UninstallRecords() {
  const std::string key = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";
  // Nine lines: one sub, four file, two reg and two link. data.ini carries 1 here.
  const std::string nine = "sub,Tool\\\r\nfile,UnInstall.exe\r\nfile,bin\\\r\nfile,bin\\a.dll,0\r\n"
                           "file,data.ini,1\r\nreg,HKEY_LOCAL_MACHINE," + key + "\r\n"
                           "reg,HKEY_LOCAL_MACHINE," + key + ",DisplayName\r\nlink,C:\\Menu\\Tool\\\r\n"
                           "link,C:\\Menu\\Tool\\Tool.lnk\r\n";
  // Lines with missing fields, an empty name, upper-case FILE, a stray parenthesis, the field 01,
  // an unknown root x and a blank line.
  const std::string damaged = "file\r\nsub\r\nreg,HKEY_USERS\r\n,\r\nFILE,a(b.txt,01\r\nreg,x,\\Software\\Kit\r\n\r\n";
  // The first byte of each seed (0, 1 or 2) is the flag byte. It is followed by the target root
  // and an LF.
  return {Of(std::string(1, '\0') + "C:\\Apps\\Tool\\\n" + nine),
          Of(std::string(1, '\1') + "C:\\Apps\\Vendor\\Tool\\\nsub,Vendor\\Tool\\\r\nfile,x.txt,1\r\n"),
          Of(std::string(1, '\0') + "D:\\TOOL\\\n" + damaged),
          // Lines that reach outside the product, and shortcuts in the shell folders of the machine.
          Of(std::string(1, '\0') + "C:\\Apps\\Tool\\\n"
             "file,..\\..\\Users\\thesis.docx,0\r\nfile,C:\\x.txt,0\r\nfile,a\\.. \\..\\b,0\r\nfile,a/../../b,0\r\n"
             "link,C:\\Menu\\Tool\\\r\nlink,C:\\Menu\\Tool\\App.lnk\r\nlink,C:\\Desk\\..\\Other\\x.lnk\r\n"
             "link,C:\\Desk\\notes.txt\r\nreg,HKEY_LOCAL_MACHINE," + key + "Other,V\r\nreg,HKEY_CURRENT_USER,\\Software\\Kit\r\n"),
          // A reinstall: a smaller record, then "--" and the earlier one it carries over, with a
          // kept file the new record lists without keep and a line that reaches outside.
          Of(std::string(1, '\2') + "C:\\Apps\\Tool\\\n"
             "sub,Tool\\\r\nfile,UnInstall.exe\r\nfile,bin\\a.dll,0\r\nfile,data.ini,0\r\n--\r\n" + nine +
             "file,..\\outside.txt,0\r\nfile,bin\\Old\\\r\n")};
}

// The UnInstall.exe a reinstall replaces, described for fuzz_earlier_record: options (magic,
// entry name), program bytes, record text, damages.
Bytes EarlierUninstaller(std::uint8_t options, const std::string& text, const Bytes& damages) {
  // The program bytes begin with MZ, as an executable would.
  const std::string program = "MZ program";
  // Layout: a leading 1, the options byte, the program length byte, the program, a 16-bit text
  // length, the text, then the damages. The last seed below starts with 0 and carries raw bytes
  // instead.
  return Cat(Cat(Cat(Bytes{1, options, static_cast<std::uint8_t>(program.size())}, Of(program)),
                 Cat(U16(static_cast<std::uint16_t>(text.size())), Of(text))),
             damages);
}

std::vector<Bytes> EarlierUninstallers() {
  const std::string text = "sub,Tool\\\r\nfile,UnInstall.exe\r\nfile,Bin\\\r\nfile,Bin\\b.txt,0\r\n"
                           "file,Extra\\\r\nfile,Extra\\x.dat,0\r\nfile,settings.INI,1\r\n";
  // The damage (20, 0x40) has the same shape as the pack damages: a 32-bit number and a byte.
  return {EarlierUninstaller(0, text, {}),
          EarlierUninstaller(1, text, {}),  // an installer's trailer
          EarlierUninstaller(4, text, {}),  // no record entry
          EarlierUninstaller(0, text, Cat(U32(20), Bytes{0x40})),
          Cat(Bytes{0}, Of("MZ not an uninstaller at all, twelve more bytes"))};
}

// --- Registry and shortcut entries of the settings -----------------------------------------------

std::vector<Bytes> FinishEntries() {
  // The last seed has a double-byte character whose trail byte is a backslash, a CR LF inside the
  // line, unbalanced quotes and surplus commas.
  return {Of("string,UninstallString,\"%%%dir\\UnInstall.exe\""),
          Of("float,Ratio, -1.5e3 "),
          Of("bool,{a,b},TRUE"),
          Of("App, %%%DIR\\App.exe ,/x \"%%%dir\\a b\",%%%dir,%%%dir\\App.ico,one%%%ntwo"),
          Of("\x95\x5C,%%%di\x95\x5C\r\n,(,\",,,,,,,")};
}

// --- Launcher settings ---------------------------------------------------------------------------

// One input of fuzz_config_list: the folder's length and bytes, then the text of Config.dat.
Bytes ConfigInput(const std::string& folder, const std::string& text) {
  // The folder's length is a single byte, so the folder must stay under 256 bytes. MessageInput
  // and PlaceholderInput keep the same rule.
  return Cat(Cat({static_cast<std::uint8_t>(folder.size())}, Of(folder)), Of(text));
}

std::vector<Bytes> ConfigFiles() {
  const std::string typical =
      "TitleCaption=\x83\x5a\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76\r\n"  // a double-byte title
      "FormCaption=Setup\r\nTreeViewCaption=Where?\r\n"
      "CheckFile0=setup.ini\r\nCheckFile1= data\\pack.bin \r\n"
      "DriveMode=1\r\nAddPath=setup\\\r\n"
      "ExcuteApp=setup.exe\r\nExcuteParam=/src=\"[path]\" /again=[PATH]\r\n";
  // The later seeds bring a UNC folder, lines ended by LF alone or CR alone, trailing spaces, and
  // an empty folder with bare keys.
  return {ConfigInput("D:\\work\\disk1", typical),
          ConfigInput("\\\\server\\share\\cd", "DriveMode=1 \nAddPath=x\rCheckFile7=a"),
          ConfigInput("C:\\\x95\x5C", std::string("AddPath=\x81=\0DriveMode=1", 22)),
          ConfigInput("", "=\r\n\r\nAddPath\n")};
}

// --- MessageData.dat ------------------------------------------------------------------------------

// One input of fuzz_message_table: the asked name's length and bytes, then the file's text.
Bytes MessageInput(const std::string& name, const std::string& text) {
  return Cat(Cat({static_cast<std::uint8_t>(name.size())}, Of(name)), Of(text));
}

// Each seed asks for one name: an ordinary key, a double-byte key, and an empty one.
std::vector<Bytes> MessageTables() {
  const std::string typical =
      "ApplicationName=\x83\x5a\x83\x62\x83\x67\r\nKeyName=Sample\r\nDirectorySettingDefDir=C:\\\x95\x5C\r\n"
      "package0=\r\n{\r\n  // files\r\n  0,Program\\,0\r\n\r\n}\r\npackage1=x\n1,a\r2,b\n";
  return {MessageInput("ApplicationName", typical), MessageInput("\x90\xBB", "\x90\xBB=v\rA=1\nB=\0C=2"),
          MessageInput("", "=\r\n\r\npackage0\r\n}")};
}

// --- Executable trailers and program headers ---------------------------------------------------------

std::vector<Bytes> ExeTrailers() {
  // The trailer points at 600, the program's end, and 40 filler bytes lie between the program and
  // the trailer.
  const Bytes installer = Cat(Cat(testpe::Program(600), Bytes(40, 0x33)), testpe::Trailer(600, packformat::kMagicInstaller));
  std::vector<Bytes> seeds = {installer, testpe::Program(600), testpe::Program(600, true)};
  // Signs copies of the installer with paddings of 0, 3 and 7, which become seeds 4 to 6.
  for (int padding : {0, 3, 7}) {
    Bytes signedInstaller = installer;
    testpe::Sign(signedInstaller, padding, 40, false);
    seeds.push_back(signedInstaller);
  }
  Bytes signedProgram = testpe::Program(700, true);
  testpe::Sign(signedProgram, 4, 48, true);
  seeds.push_back(signedProgram);
  // seeds[4] is the installer signed with padding 3. Cutting it to 600 bytes leaves only the
  // program.
  Bytes cut = seeds[4];  // an image cut from a signed installer: the table lies beyond it
  cut.resize(600);
  seeds.push_back(cut);
  return seeds;
}

// One input of fuzz_placeholders: switches, needed and free bytes, the destination, the text.
Bytes PlaceholderInput(std::uint8_t switches, std::int64_t needed, std::int64_t free, const std::string& target,
                       const std::string& text) {
  // The switches byte, then needed and free as eight little-endian bytes each, then the target's
  // length and bytes, then the text.
  Bytes b{switches};
  for (std::int64_t v : {needed, free})
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
  return Cat(Cat(Cat(b, {static_cast<std::uint8_t>(target.size())}), Of(target)), Of(text));
}

std::vector<Bytes> PlaceholderTexts() {
  // 1610612736 is 1.5 × 2^30 and 5368709120 is 5 × 2^30, so the G, M and T forms all round
  // non-trivial values.
  return {PlaceholderInput(3, 1610612736, 5368709120, "D:\\Apps\\",
                           "%%%FreeSpaceT GB / %%%NeedSpaceM MB%%%n%%%ApplicationName %%%InstallDrive"),
          PlaceholderInput(1, 0, 0, "", "%%%ProgramfilesCommon\\\x95\x5C\\%%%Programfiles %%%AllStartup"),
          PlaceholderInput(1 | 8, 0, 0, "", "%%%PrimaryDrive %%%Programfiles %%%Desktop %%%Sendto"),
          PlaceholderInput(1 | 4, -1, -1, "\\\\srv\\share", "Prefix %%%CSIDL{26}\\Vendor\\%%%DestDirectory"),
          PlaceholderInput(0, 0, 0, "C:", "%%%NeedSpaceG %%%csidl{abc} %%%FormCaption")};
}

// fuzz_settings_lint: whole settings files, Shift-JIS, UTF-8 and broken.
std::vector<Bytes> LintedSettings() {
  // Well-formed lines are mixed with odd ones: a type spelled strng, a non-number for an integer,
  // a size list with a unit, wildcards, ..\x and lines split by bare CR or LF.
  const std::string typical =
      "ApplicationName=\x83\x5a\x83\x62\x83\x67\r\nKeyName=Sample\r\nTopImage=Top1,Top2\r\n"
      "InstallTypeList=A,B\r\nInstallTypeSize=10,12MB\r\nInstallTypeHint=a\r\nCompleteLaunch=%%%dir\\a.exe\r\n"
      "Registry0=integer,Size,x\r\nRegistry1=strng,a,b\r\nShortcut0=A,%%%dir\\bin\\*.exe\r\n"
      "package0=\r\n{\r\n  // files\r\n  0,Program\\,0\r\n  0,..\\x,0\r\n}\r\npackage1=x\n1,a*b?c\r2,b\n";
  // A UTF-8 file with a byte order mark, a UTF-16 start kept whole by its explicit 8-byte length,
  // and a file with spaced keys, doubled package names and stray lines.
  return {Of(typical), Of("\xEF\xBB\xBFKeyName=\xE3\x82\xB5\xE3\x83\xB3\r\npackage0=\r\n0,C:a,0"),
          Of(std::string("\xFF\xFEK\0e\0y\0", 8)), Of("KeyName =x\rpackage0=\rpackage00=\r}\r=\r//a=b")};
}

// Arguments of fuzz_switches, separated by NUL bytes.
std::vector<Bytes> SwitchLines() {
  // Arrays keep the embedded NULs. Using sizeof - 1 drops the final terminator, so the last
  // argument is not followed by a NUL.
  static const char kFull[] = "/S\0/D=C:\\Program\0Files\\App\0/TYPE=1\0/LOG=C:\\i.log";
  static const char kTicks[] = "/shortcuts=desktop,allusers\0/NORESTART\0/SILENT";
  const auto Of = [](const char* text, std::size_t n) { return Bytes(text, text + n); };
  // A bare "/D=" tests an empty value, and "/Q" tests a switch the list does not otherwise hold.
  return {Of(kFull, sizeof kFull - 1), Of(kTicks, sizeof kTicks - 1), Of("/D=", 3), Of("/Q", 2)};
}

// fuzz_version: an installed and an offered version, cut at a zero byte.
std::vector<Bytes> VersionPairs() {
  const auto Of = [](const char* text, std::size_t n) { return Bytes(text, text + n); };
  // The literal is split after \0 because "\01" would be read as a single octal escape and swallow
  // the 1. The pair 1.9 and 1.10 orders differently by number than by characters.
  static const char kUpgrade[] = "1.9\0" "1.10";
  // 4294967295 is the largest 32-bit value, the limit of each version part.
  static const char kLong[] = "4294967295.0.0.1\0" "4294967295";
  // Without a NUL, fuzz_version compares this text with its fallback of "1.0".
  return {Of(kUpgrade, sizeof kUpgrade - 1), Of(kLong, sizeof kLong - 1), Of("2.0 beta", 8)};
}

// fuzz_pending_renames: the system's list of operations for its next start, in UTF-16.
std::vector<Bytes> PendingRenameLists() {
  // Each UTF-16 unit is written low byte first.
  const auto Of = [](const std::u16string& text) {
    Bytes bytes;
    for (const char16_t c : text) {
      bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
  };
  using namespace std::string_literals;
  // The s suffix builds std::u16string objects from the whole array, so the embedded NULs survive.
  // The last seed has no closing NUL.
  return {Of(u"\\??\\C:\\a.tmp\0!\\??\\C:\\a.dll\0\\??\\C:\\b\0\0\0"s), Of(u"\\??\\C:\\x\0\0\0"s),
          Of(u"cut\0short"s)};
}

// fuzz_move_journal: journals as an interrupted installation leaves them.
std::vector<Bytes> MoveJournals() {
  const auto Of = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
  // Each line pairs a temporary name with its final name, separated by a tab.
  return {Of("Program\\~ist1A2B.tmp\tProgram\\app.exe\r\n~ist3.tmp\tuser.cfg\r\n"),
          Of("~ist1.tmp\ta.txt\r\ndone\r\n"), Of("\x95\x5C\\~istFFFF.tmp\t\x95\x5C\\x.dat\n"),
          Of("..\\~ist1.tmp\t..\\x\r\nbad line\r\n"),
          // An older journal's lines, then two marked runs, the second done.
          Of("~ist1.tmp\ta.txt\r\nrun\r\n~ist2.tmp\tb.txt\r\nrun\r\n~ist3.tmp\tc.txt\r\ndone\r\n")};
}

// fuzz_extract_names: a stored name, optionally a NUL and a second name.
std::vector<Bytes> ExtractNames() {
  // Explicit lengths keep the NUL inside kTwins, and sizeof - 1 leaves off the trailing
  // terminator.
  const auto Of = [](const char* text, std::size_t n) { return Bytes(text, text + n); };
  // The two names differ only in case and separator.
  static const char kTwins[] = "Data\\Pic.BMP\0data/pic.bmp";
  return {Of("Setup.ini", 9),
          Of("data\\sub\\..\\x.txt", 17),
          Of("\x95\x5C\\\x83\x65\x83\x58\x83\x67.txt", 13),  // double-byte names, a trail byte 0x5C
          Of("C:\\x", 4),
          Of("con.txt", 7),
          Of("\xFD\\a\\.\\b. ", 10),
          Of(kTwins, sizeof kTwins - 1)};
}

// fuzz_run_mode: magic selector, answers, pack start, then program and arguments split by NUL.
std::vector<Bytes> RunModeStarts() {
  // A selector byte and an answers byte, then the pack start as eight little-endian bytes, then
  // the NUL-split arguments.
  const auto Start = [](std::uint8_t selector, std::uint8_t answers, std::uint64_t packStart, const std::string& args) {
    Bytes b = {selector, answers};
    // The pack start is written low byte first.
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(packStart >> (8 * i)));
    return Cat(b, Bytes(args.begin(), args.end()));
  };
  using namespace std::string_literals;
  // The escape \000 takes three digits, so the argument after -handoff reads 0123.
  return {Start(0, 0, 4096, "C:\\Media\\Installer.exe\0/S\0/D=C:\\Program Files\\Tool\\\0/LOG=C:\\a b\\log.txt"s),
          Start(0, 0, 4096, "C:\\T\\ist1.exe\0-remote\0\"C:\\Media\\Installer.exe\"\0-noselfkill\0/TYPE=1"s),
          Start(2, 2, 4096, "C:\\Apps\\Tool\\UnInstall.exe\0/S"s),
          Start(2, 0, 4096, "C:\\T\\ist2.exe\0-REMOTE\0C:\\Apps\\Tool\\UnInstall.exe\0-handoff\0000123\0/S"s),
          Start(1, 0, 0, "D:\\Installer.exe"s),
          Start(3, 1, 0, "E:\\MakeInstaller.exe\0/S"s)};
}

// fuzz_install_side: a flag byte (DestDirectory choice, roll back), then list lines split by LF,
// over the source tree the target writes (a.txt, Readme.TXT, Program\..., a double-byte folder,
// odd,name.txt, Data\e.ini).
std::vector<Bytes> InstallLists() {
  // The flag byte comes first, then the lines.
  const auto Lines = [](std::uint8_t flags, const std::string& text) { return Cat({flags}, Of(text)); };
  return {Lines(1, "0,Program\\,0\n-1,a.txt,1\n0,Data\\*.ini,0\n0,Missing\\gone.txt,0"),
          Lines(2 | 4, "0,*.txt,0\n0,Program\\sub\\,1\n0,a.txt,0\n0,A.TXT,1"),
          Lines(3, "0,\x95\x5C\\,0\n0,\x95\x5C\\*.txt,1"),
          Lines(1, "0,odd*,0"),
          Lines(0 | 4, "0,..\\x,0\n0,C:\\a,0\n0,,0\n\"0,a.txt\",0\n0,(a,b),0")};
}

// fuzz_product_catalog: catalogues as a single-file release writes them.
std::vector<Bytes> ProductCatalogs() {
  const auto File = [](const std::string& name, std::uint64_t size, std::uint32_t first, std::uint64_t pieceSize) {
    TProductFile file;
    file.name = name;
    file.size = size;
    // All files share one fixed write time. The digest is derived from the size, so files of equal
    // size share it.
    file.lastWrite = 0x01DA123456789ABCull;
    file.digest = size * 0x9E3779B185EBCA87ull;
    file.firstEntry = first;
    file.pieceCount = static_cast<std::uint32_t>(PieceCount(size, pieceSize));
    return file;
  };
  TProductCatalog typical;
  typical.regionSize = 1 << 20;
  typical.pieceSize = 4096;
  // ReadMe.txt's 10000 bytes need three pieces of 4096, which is why the next file starts at entry
  // 3. 65534 lies close to the 16-bit limit.
  typical.files = {File("Setup\\ReadMe.txt", 10000, 0, 4096), File("Empty.dat", 0, 3, 4096),
                   File("\x83\x5C\x83\x74\x83\x67\\\x95\x5C.txt", 4096, 4, 4096), File("a", 1, 65534, 4096)};
  TProductCatalog single;
  single.regionSize = 2000;
  // This catalogue leaves pieceSize at its default and uses kDefaultPieceSize for the piece count.
  single.files = {File("Program\\App.exe", 100, 0, kDefaultPieceSize)};
  return {EncodeProductCatalog(typical), EncodeProductCatalog(single), EncodeProductCatalog(TProductCatalog{})};
}

// fuzz_product_region: files of a few pieces, then damages of the host and the catalogue.
std::vector<Bytes> ProductRegions() {
  // The first byte is the file count. pieceSize - 1 follows as two little-endian bytes, so 300 is
  // stored as 299, {0x2B, 0x01}.
  const auto Files = [](std::uint16_t pieceSize, const std::vector<std::pair<std::uint8_t, Bytes>>& files) {
    Bytes b = {static_cast<std::uint8_t>(files.size()), static_cast<std::uint8_t>(pieceSize - 1),
               static_cast<std::uint8_t>((pieceSize - 1) >> 8)};
    // Each file is a name byte, a 16-bit length and the content.
    for (const auto& [name, content] : files) {
      b.push_back(name);
      b.push_back(static_cast<std::uint8_t>(content.size()));
      b.push_back(static_cast<std::uint8_t>(content.size() >> 8));
      b = Cat(b, content);
    }
    return b;
  };
  const Bytes three = Files(300, {{0, testdata::Text(700, 1)}, {5, {}}, {2, testdata::Binary(1200, 2)}});
  // A byte of the host's stored bytes, then one of the catalogue's.
  const Bytes damaged = Cat(three, {0, 100, 0, 0, 0, 0x10, 1, 40, 0, 0, 0, 0x01});
  // Piece sizes of 1 and 4096 bound the range, and the second seed pairs the three files with
  // damages.
  return {three, damaged, Files(1, {{3, Of("abc")}}), Files(4096, {{7, testdata::Text(5000, 3)}})};
}

}  // namespace

int main(int argc, char** argv) {
  // Any other argument count prints usage and exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  root = argv[1];
  // The platform must be installed before the seed builders run, because WritePack opens files
  // through Platform().
  HostPlatform host;
  SetPlatform(&host);
  // The first failure stops all further targets and exits with 1. Seeds already written stay on
  // disk.
  try {
    Save("fuzz_counted_string", CountedStrings());
    Save("fuzz_expand", CompressedStreams());
    Save("fuzz_compress_diff", CompressorInputs());
    Save("fuzz_hash_load", HashIndexes());
    Save("fuzz_pack_reader", Packs());
    Save("fuzz_bmp", BmpFiles());
    Save("fuzz_uninstall_record", UninstallRecords());
    Save("fuzz_earlier_record", EarlierUninstallers());
    Save("fuzz_finish_entries", FinishEntries());
    Save("fuzz_config_list", ConfigFiles());
    Save("fuzz_message_table", MessageTables());
    Save("fuzz_exe_trailer", ExeTrailers());
    Save("fuzz_placeholders", PlaceholderTexts());
    Save("fuzz_settings_lint", LintedSettings());
    Save("fuzz_switches", SwitchLines());
    Save("fuzz_extract_names", ExtractNames());
    Save("fuzz_run_mode", RunModeStarts());
    Save("fuzz_install_side", InstallLists());
    Save("fuzz_move_journal", MoveJournals());
    Save("fuzz_version", VersionPairs());
    Save("fuzz_pending_renames", PendingRenameLists());
    Save("fuzz_product_catalog", ProductCatalogs());
    Save("fuzz_product_region", ProductRegions());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
