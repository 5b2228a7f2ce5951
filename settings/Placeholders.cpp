/*
 * Expands the %%%-placeholders of installer texts. ExpandPlaceholders first applies, by kind, the
 * space or folder expansions, then always replaces the fixed names from PlaceholderValues, all
 * matched ignoring case. Space amounts are rounded to GiB, MiB, KiB or bytes and right-aligned to
 * eight characters by FormatSpace; folders come from the shell's special folders, and a %%%csidl
 * reference turns the text into the folder numbered in braces plus what follows them.
 * GetTargetFreeSpace keeps the last drive and its free bytes in the caller's cache, so asking
 * again for that drive costs no system call.
 */
#include "settings/Placeholders.h"

#include <cmath>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/TextConvert.h"
#include "platform/Platform.h"

namespace {

// Shell special folders by CSIDL number.
namespace csidl {
constexpr int Desktop = 0;
constexpr int Programs = 2;
constexpr int Controls = 3;
constexpr int Personal = 5;
constexpr int Startup = 7;
constexpr int SendTo = 9;
constexpr int StartMenu = 11;
constexpr int CommonStartMenu = 22;
constexpr int CommonPrograms = 23;
constexpr int CommonStartup = 24;
constexpr int CommonDesktop = 25;
constexpr int ProgramFiles = 38;
constexpr int ProgramFilesCommon = 43;
}  // namespace csidl

constexpr std::size_t kLongestCsidlTail = 255;

constexpr std::int64_t kGiB = std::int64_t{1} << 30;
constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr std::int64_t kKiB = std::int64_t{1} << 10;

// The quotient in extended precision, rounded to the nearest integer with halves to the even
// neighbour. The units are powers of two, so the division itself is exact.
std::int64_t RoundedQuotient(std::int64_t bytes, std::int64_t unit) {
  // Bytes are returned as they are, never passing through floating point.
  if (unit == 1) return bytes;
  const long double q = static_cast<long double>(bytes) / static_cast<long double>(unit);
  const long double below = std::floor(q);
  const long double rest = q - below;
  // Halves go to the even neighbour: 1.5 GiB rounds up to 2, 2.5 GiB down to 2.
  const bool up = rest > 0.5L || (rest == 0.5L && std::fmod(below, 2.0L) != 0.0L);
  return static_cast<std::int64_t>(up ? below + 1.0L : below);
}

std::string ExpandSpace(std::string text, const char* prefix, const char (&letters)[5], std::int64_t bytes) {
  // The units pair with letters by position: the first letter gets GiB, the last plain bytes.
  static constexpr std::int64_t kUnits[4] = {kGiB, kMiB, kKiB, 1};
  for (int i = 0; i < 4; ++i)
    text = ReplaceAllNoCase(text, std::string(prefix) + letters[i], FormatSpace(bytes, kUnits[i]));
  return text;
}

std::string ExpandFolders(std::string text, bool isVistaOrLater) {
  // When a %%%csidl reference is present, the whole text becomes its expansion, and the text
  // before the opening brace is dropped.
  if (FindText(FoldCase(text), "%%%csidl") != std::string::npos) text = ExpandCsidlReference(text);

  // The primary drive is the drive part of the desktop folder.
  const std::string primaryDrive = DrivePart(SpecialFolderPath(csidl::Desktop));
  text = ReplaceAllNoCase(text, "%%%PrimaryDrive", primaryDrive);

  std::string programFilesCommon, programFiles;
  if (isVistaOrLater) {
    // From Vista on, both Program Files placeholders become just the primary drive text.
    programFilesCommon = programFiles = primaryDrive;
  } else {
    programFilesCommon = SpecialFolderPath(csidl::ProgramFilesCommon);
    programFiles = SpecialFolderPath(csidl::ProgramFiles);
  }
  // The longer name first, so that it is never read as %%%Programfiles followed by "Common".
  text = ReplaceAllNoCase(text, "%%%ProgramfilesCommon", programFilesCommon);
  text = ReplaceAllNoCase(text, "%%%Programfiles", programFiles);

  static const struct {
    const char* name;
    int folder;
  } kUserFolders[] = {{"%%%Desktop", csidl::Desktop},     {"%%%Programs", csidl::Programs},
                      {"%%%Controls", csidl::Controls},   {"%%%Personal", csidl::Personal},
                      {"%%%Startup", csidl::Startup},     {"%%%Sendto", csidl::SendTo},
                      {"%%%Startmenu", csidl::StartMenu}};
  // Every folder in the list is looked up on each call, whether its name occurs or not.
  for (const auto& f : kUserFolders) text = ReplaceAllNoCase(text, f.name, SpecialFolderPath(f.folder));

  static const struct {
    const char* name;
    int folder;
  } kCommonFolders[] = {{"%%%AllStartmenu", csidl::CommonStartMenu},
                        {"%%%AllPrograms", csidl::CommonPrograms},
                        {"%%%AllStartup", csidl::CommonStartup},
                        {"%%%AllDesktop", csidl::CommonDesktop}};
  for (const auto& f : kCommonFolders) text = ReplaceAllNoCase(text, f.name, SpecialFolderPath(f.folder));
  return text;
}

// The first count bytes of text at most, without cutting a double-byte character in two.
std::string HeadOnCharBoundary(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + CharLengthAt(text, end);
    // Stops before a character that would end past count: with count 3, "ab" followed by a
    // double-byte character gives "ab".
    if (next > count) break;
    end = next;
  }
  return text.substr(0, end);
}

}  // namespace

std::string FormatSpace(std::int64_t bytes, std::int64_t unit) {
  std::string digits = std::to_string(RoundedQuotient(bytes, unit));
  // Shorter numbers are padded on the left to eight characters, so 2 becomes seven spaces then
  // "2"; longer ones stay as they are.
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), ' ');
  return digits;
}

std::int64_t GetTargetFreeSpace(const std::string& targetDir, FreeSpaceCache& cache) {
  const std::string drive = FoldCase(DrivePart(targetDir));
  // A path without a drive gives 0 and leaves the cache as it was.
  if (drive.empty()) return 0;
  // The drive is case-folded first, so "C:" and "c:" share the cache.
  if (drive == cache.drive) return cache.bytes;
  std::int64_t bytes = 0;
  // Only a letter names a drive number; anything else (a share, "`:") would be taken by the
  // system for another drive, the current one for number 0.
  if (drive.size() == 2 && drive[0] >= 'a' && drive[0] <= 'z') {
    const TCriticalErrorsOff quiet;
    // Drive numbers count from 1 for "a", so "c:" asks for drive 3.
    bytes = Platform().DiskFree(drive[0] - 'a' + 1);
  }
  // A failed query (-1) is cached as 0 like any other answer, so it is not retried for that drive.
  if (bytes < 0) bytes = 0;
  cache.drive = drive;
  cache.bytes = bytes;
  return bytes;
}

std::string SpecialFolderPath(int csidl) { return Platform().SpecialFolderPath(csidl); }

std::string ExpandCsidlReference(const std::string& text) {
  const std::size_t open = FindText(text, "{");
  const std::size_t close = FindText(text, "}");
  // Both as positions counted from 1, 0 when absent.
  const std::size_t o = open == std::string::npos ? 0 : open + 1;
  const std::size_t c = close == std::string::npos ? 0 : close + 1;
  const std::string digits = c > o + 1 ? text.substr(o, c - o - 1) : std::string();
  const std::int32_t number = StrToIntDef(digits, -1);
  const std::string folder = number == -1 ? std::string() : SpecialFolderPath(number);
  // For "%%%csidl{5}\Foo" the brace positions give o 9 and c 11, digits "5", and the result is the
  // Personal folder followed by "\Foo"; without braces the number is -1, the folder empty, and the
  // whole text is kept, up to kLongestCsidlTail bytes.
  return folder + HeadOnCharBoundary(text.substr(c), kLongestCsidlTail);
}

std::string ExpandPlaceholders(const std::string& text, ExpandKind kind, const PlaceholderValues& values) {
  std::string out = text;
  if (kind == ExpandKind::FreeSpace)
    out = ExpandSpace(out, "%%%FreeSpace", "TMKB", values.freeBytes ? values.freeBytes() : 0);
  if (kind == ExpandKind::NeededSpace || kind == ExpandKind::FreeSpace)
    out = ExpandSpace(out, "%%%NeedSpace", "GMKB", values.neededBytes);
  if (kind == ExpandKind::Folders) out = ExpandFolders(out, values.isVistaOrLater);

  // Each %%%n becomes LF followed by CR.
  out = ReplaceAllNoCase(out, "%%%n", "\n\r");
  out = ReplaceAllNoCase(out, "%%%ApplicationName", values.applicationTitle);
  out = ReplaceAllNoCase(out, "%%%FormCaption", values.formCaption);
  out = ReplaceAllNoCase(out, "%%%DestDirectory", values.destDirectory);
  // Only the drive part of targetDir is used.
  out = ReplaceAllNoCase(out, "%%%InstallDrive", DrivePart(values.targetDir));
  // Last: the installed version is the registry's text, which no later replacement may read.
  out = ReplaceAllNoCase(out, "%%%ProductVersion", values.productVersion);
  out = ReplaceAllNoCase(out, "%%%InstalledVersion", values.installedVersion);
  return out;
}
