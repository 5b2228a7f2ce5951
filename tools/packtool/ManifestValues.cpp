/*
 * Gathers the values the manifests need and checks them against the manifest schema's rules.
 * ReadManifestValues takes the uninstall key's texts from the settings' Registry entries through
 * UninstallValue and the rest from the command line. It converts every text from Shift-JIS to
 * UTF-8 and records, as a line in problems, each value that is missing, does not convert or is
 * refused, with advice on the settings entry to add. It ends by hashing the installer and reading
 * its processor type from its header.
 */
#include "tools/packtool/ManifestValues.h"

#include <memory>

#include "common/Sha256.h"
#include "common/uAnsiLowerCase.h"
#include "engine/RegistryEntries.h"
#include "pack/PeImage.h"
#include "platform/Platform.h"
#include "settings/SettingKeys.h"

namespace packtool {

namespace {

constexpr int kRegistryEntries = 32;  // "Registry0" to "Registry31", as the installation reads them
constexpr char kSettingsFile[] = "Data\\Share\\MessageData.dat";

// DisplayVersion is advised through ProductVersion, which the installation writes as
// DisplayVersion when no entry names it; any other value is advised as a string Registry entry,
// numbered by the first free slot or shown as Registry<n> when all 32 are taken.
std::string AddEntryAdvice(const TMessageTable& settings, const std::string& name, const std::string& example) {
  if (SameTextNoCase(name, kDisplayVersionValue)) {
    return std::string("add ") + key::ProductVersion + "=" + example + " to " + kSettingsFile;
  }
  const int free = FreeRegistryEntry(settings);
  const std::string entry = "Registry" + (free >= 0 ? std::to_string(free) : std::string("<n>"));
  return "add " + entry + "=string," + name + "," + example + " to " + kSettingsFile;
}

// The code points of UTF-8 text (valid UTF-8 assumed: it comes from our own conversion).
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // For é, the bytes C3 A9: the length is 2, C3 & 0x1F gives 3, then (3 << 6) | 0x29 gives 0xE9.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    // A sequence cut off at the end of the text yields the bits read so far and never reads past
    // the text.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) point = (point << 6) | (utf8[i + k] & 0x3F);
    points.push_back(point);
    i += length;
  }
  return points;
}

// 0x3000 is the full-width ideographic space.
bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// What the manifest schema refuses in identifiers and versions: \ / : * ? " < > | and control
// characters; identifiers also refuse blanks and take "." only between their parts.
bool IsRefused(char32_t c) {
  return c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
         c == '>' || c == '|';
}

// The lengths are read again from the lead bytes, in step with CodePoints, so each kept code point
// is copied as its original bytes.
std::string WithoutBlanks(const std::string& utf8) {
  std::string out;
  std::size_t i = 0;
  for (char32_t c : CodePoints(utf8)) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (!IsBlank(c)) out += utf8.substr(i, length);
    i += length;
  }
  return out;
}

// The same in the program's text: blanks and the double-byte blank 0x81 0x40.
std::string WithoutBlanksShiftJis(const std::string& sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    // Stepping by CharLengthAt compares whole characters, so 0x81 0x40 is matched only as one
    // character and never across two.
    const std::size_t length = CharLengthAt(sjis, i);
    const std::string c = sjis.substr(i, length);
    if (c != " " && c != "\t" && c != "\x81\x40") out += c;
    i += length;
  }
  return out;
}

// Publisher.Package: two to eight parts of 1 to 32 characters, 128 characters at most.
bool ValidIdentifier(const std::string& utf8) {
  // A quick bound before decoding: 128 code points take at most 512 bytes.
  if (utf8.size() > 128 * 4) return false;
  const std::vector<char32_t> points = CodePoints(utf8);
  if (points.size() > 128) return false;
  int parts = 1;
  std::size_t partLength = 0;
  for (char32_t c : points) {
    if (c == '.') {
      // A leading dot, or two dots in a row, make an empty part.
      if (partLength == 0) return false;
      ++parts, partLength = 0;
      continue;
    }
    if (IsRefused(c) || IsBlank(c) || ++partLength > 32) return false;
  }
  // "Acme.Tools" ends with two parts of 4 and 5 characters and passes; "Acme." ends with an empty
  // part and "Acme" has a single part, so both fail.
  return partLength > 0 && parts >= 2 && parts <= 8;
}

// Versions allow blanks and dots anywhere; only emptiness, more than 128 code points or a refused
// character fails.
bool ValidVersion(const std::string& utf8) {
  const std::vector<char32_t> points = CodePoints(utf8);
  if (points.empty() || points.size() > 128) return false;
  for (char32_t c : points) {
    if (IsRefused(c)) return false;
  }
  return true;
}

bool ValidUrl(const std::string& url) {
  const std::string folded = FoldCase(url);
  const std::size_t scheme = folded.rfind("http://", 0) == 0 ? 7 : folded.rfind("https://", 0) == 0 ? 8 : 0;
  if (scheme == 0 || url.size() == scheme || url.size() > 2048) return false;
  for (char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;  // a URL holds no blank
  }
  return true;
}

// A text of the settings or the command line, in UTF-8; a problem when it does not convert.
std::string Utf8Of(const std::string& sjis, const std::string& what, std::vector<std::string>& problems) {
  std::string utf8;
  // On a failed conversion the problem is recorded and whatever was converted is still returned,
  // so checking goes on and every problem gets reported.
  if (!ShiftJisToUtf8(sjis, utf8)) problems.push_back(what + ": not Shift-JIS text");
  return utf8;
}

}  // namespace

bool ShiftJisToUtf8(const std::string& sjis, std::string& utf8) {
  std::u16string wide;
  // Shift-JIS goes to UTF-16 through the platform, then by hand to UTF-8.
  if (!Platform().ToUtf16(sjis, wide)) return false;
  utf8.clear();
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    // A high surrogate followed by a low one joins into one code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      return false;  // half a pair
    }
    // Each range takes the fewest UTF-8 bytes: one up to 0x7F, two up to 0x7FF, three up to
    // 0xFFFF, else four.
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

TUninstallValue UninstallValue(const TMessageTable& settings, const std::string& name) {
  TUninstallValue found;
  for (int n = 0; n < kRegistryEntries; ++n) {
    const std::string value = settings.Value(key::Registry + std::to_string(n));
    if (value.empty()) continue;
    // The installation folder is asked twice: a text that changes with it holds "%%%dir".
    const std::optional<TRegistryEntry> entry = ParseRegistryEntry(value, "C:\\a");
    // Unparsable entries, entries of unknown kind and those of other names are passed over; names
    // are compared without letter case.
    if (!entry || entry->kind == TRegValueKind::Unknown || !SameTextNoCase(entry->name, name)) continue;
    // The loop does not stop at a match, so when several entries name the value the
    // highest-numbered one is kept, with its problem.
    found = TUninstallValue{true, n, entry->text, std::string()};
    if (entry->kind != TRegValueKind::String) {
      found.problem = "Registry" + std::to_string(n) + " writes " + name + " as a number, not a text";
    } else if (ParseRegistryEntry(value, "D:\\b")->text != entry->text) {
      found.problem = "Registry" + std::to_string(n) + " writes " + name +
                      " with the installation folder in it, which only the installation knows";
    }
  }
  // Without an entry of its own, the installation writes the product's version as DisplayVersion.
  const std::string version = settings.Value(key::ProductVersion);
  if (!found.found && SameTextNoCase(name, kDisplayVersionValue) && !version.empty()) {
    // Slot -1 marks a value taken from ProductVersion rather than from a Registry entry.
    found = TUninstallValue{true, -1, version, std::string()};
  }
  return found;
}

// The first Registry slot with no value, or -1 when all 32 hold one.
int FreeRegistryEntry(const TMessageTable& settings) {
  for (int n = 0; n < kRegistryEntries; ++n) {
    if (settings.Value(key::Registry + std::to_string(n)).empty()) return n;
  }
  return -1;
}

ManifestValues ReadManifestValues(const ManifestRequest& request, const TMessageTable& settings,
                                  std::vector<std::string>& problems) {
  ManifestValues values;

  // The uninstall key's values, as the installation writes them.
  const auto keyValue = [&](const std::string& name, const std::string& example) {
    // A value that is missing or has a problem is still converted and returned, so every problem
    // is collected in one pass.
    const TUninstallValue value = UninstallValue(settings, name);
    if (!value.problem.empty()) {
      problems.push_back(name + ": " + value.problem);
    } else if (!value.found || value.text.empty()) {
      problems.push_back(name + ": the installation writes no " + name + " to the uninstall key; " +
                         AddEntryAdvice(settings, name, example));
    }
    return Utf8Of(value.text, name, problems);
  };
  values.displayName = keyValue("DisplayName", "<the product's name>");
  values.publisher = keyValue("Publisher", "<the vendor's name>");
  values.displayVersion = keyValue("DisplayVersion", request.version.empty() ? "<version>" : request.version);
  // The raw Shift-JIS text, kept to quote back in the PackageVersion problem below.
  const std::string displayVersionText = UninstallValue(settings, "DisplayVersion").text;

  const std::string keyName = settings.Value(key::KeyName);
  if (keyName.empty()) {
    problems.push_back(std::string("ProductCode: the settings name no uninstall key; add KeyName=<name> to ") + kSettingsFile);
  }
  values.productCode = Utf8Of(keyName, "KeyName", problems);

  // Without --version, the package version is DisplayVersion as the installation writes it.
  values.packageVersion = request.version.empty() ? values.displayVersion : Utf8Of(request.version, "--version", problems);
  if (!values.packageVersion.empty() && !ValidVersion(values.packageVersion)) {
    problems.push_back("PackageVersion: \"" + (request.version.empty() ? displayVersionText : request.version) +
                       "\" holds a character the manifest refuses (\\ / : * ? \" < > | or a control character)");
  }

  if (!request.identifier.empty()) {
    values.identifier = Utf8Of(request.identifier, "--id", problems);
    values.identifierName = request.identifier;
  } else if (!values.publisher.empty() && !keyName.empty()) {
    // The identifier is built from the converted texts, and identifierName is the same built in
    // Shift-JIS to quote back in a problem: publisher "Acme Soft" and key "My Tool" give
    // "AcmeSoft.MyTool".
    values.identifier = WithoutBlanks(values.publisher) + "." + WithoutBlanks(values.productCode);
    values.identifierName = WithoutBlanksShiftJis(UninstallValue(settings, "Publisher").text + "." + keyName);
  }
  if (!values.identifier.empty() && !ValidIdentifier(values.identifier)) {
    problems.push_back("PackageIdentifier: \"" + values.identifierName + "\" is no Publisher.Package identifier (parts of 1 to "
                       "32 characters without blanks, dots only between them); give one with --id");
  } else if (values.identifier.empty() && request.identifier.empty() && (values.publisher.empty() || keyName.empty())) {
    // Reached only when no --id was given and Publisher or KeyName is missing; an identifier that
    // was made but is invalid was reported just above instead.
    problems.push_back("PackageIdentifier: made from Publisher and KeyName, which are missing; or give --id Publisher.Package");
  }

  values.url = Utf8Of(request.url, "--url", problems);
  if (!ValidUrl(values.url)) problems.push_back("InstallerUrl: \"" + request.url + "\" is no http or https address");

  values.license = Utf8Of(request.license, "--license", problems);
  if (values.license.empty()) {
    problems.push_back("License: the settings have no licence; give it with --license (such as \"Proprietary\")");
  }
  if (!request.description.empty()) {
    values.shortDescription = Utf8Of(request.description, "--description", problems);
  } else {
    const TUninstallValue comments = UninstallValue(settings, "Comments");
    if (!comments.found || comments.text.empty() || !comments.problem.empty()) {
      problems.push_back("ShortDescription: the installation writes no Comments to the uninstall key; " +
                         AddEntryAdvice(settings, "Comments", "<one line about the product>") +
                         ", or give --description");
    } else {
      values.shortDescription = Utf8Of(comments.text, "Comments", problems);
    }
  }

  // YAML takes no control character but the tab in a quoted text.
  const std::pair<const char*, const std::string*> texts[] = {
      {"DisplayName", &values.displayName}, {"Publisher", &values.publisher},
      {"DisplayVersion", &values.displayVersion}, {"KeyName", &values.productCode},
      {"License", &values.license}, {"ShortDescription", &values.shortDescription}};
  // Each text is reported once, at its first control character.
  for (const auto& [name, text] : texts) {
    for (char c : *text) {
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
        problems.push_back(std::string(name) + ": holds a control character, which the manifest cannot carry");
        break;
      }
    }
  }

  // The installer: its hash and, from its header, the processor it runs on.
  const std::unique_ptr<TStream> file = Platform().OpenFile(request.installer, FileMode::OpenRead, FileShare::DenyWrite);
  TSha256 hash;
  std::vector<std::uint8_t> buffer(1 << 16);
  // The hash covers the whole installer, read in 64 KiB blocks; the file is then rewound so the
  // headers are read from its start.
  for (std::size_t got; (got = file->Read(buffer.data(), buffer.size())) > 0;) hash.Update(buffer.data(), got);
  values.sha256 = HexDigest(hash.Final());
  file->Seek(0);
  pe::Headers headers;
  // Once a header is read, 0x14C and 0x8664 are the PE machine types of x86 and x64, and any other
  // processor is a problem.
  if (!pe::ReadHeaders(*file, headers)) {
    problems.push_back("Architecture: the installer is no Windows program");
  } else if (headers.machine == 0x14C) {
    values.architecture = "x86";
  } else if (headers.machine == 0x8664) {
    values.architecture = "x64";
  } else {
    problems.push_back("Architecture: the installer is built for another processor than x86 or x64");
  }
  return values;
}

}  // namespace packtool
