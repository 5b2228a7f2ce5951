#include "lint/Lint.h"

#include <algorithm>
#include <map>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/FieldSplitter.h"
#include "forms/BmpDecoder.h"
#include "packager/ProductFiles.h"
#include "packager/ReleaseBuilder.h"
#include "platform/Platform.h"
#include "settings/SettingKeys.h"
#include "settings/TextEncoding.h"
#include "lint/LintChecks.h"

namespace {

constexpr char kSettingsName[] = "Data\\Share\\MessageData.dat";

// Two hex digits, without the C library's formatted printing, which the installer (that runs
// these checks on its packager page) would otherwise carry only for this.
std::string HexByte(std::uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

// The files of the Data\ tree that a build packs, by folded name, as the release installer finds
// them in its pack.
class TreeIndex {
 public:
  explicit TreeIndex(const TLintInput& input) : root_(input.root) {
    std::vector<std::string> files;
    ListPackFiles(input.root, input.dataFolder, files, problems_);
    // The pack names its entries "Data\..." by the folder below root; the installer asks for
    // "Data\...", which the folded names match whatever the folder's letter case.
    for (std::string& file : files) byName_.emplace(FoldCase(file), std::move(file));
  }
  std::unique_ptr<TMemoryStream> Load(const std::string& name) const {
    const auto it = byName_.find(FoldCase(name));
    if (it == byName_.end()) return nullptr;
    return std::make_unique<TMemoryStream>(ReadWholeFile(root_ + it->second));
  }
  const std::vector<TreeNameProblem>& Problems() const { return problems_; }

 private:
  std::string root_;
  std::vector<TreeNameProblem> problems_;
  std::map<std::string, std::string> byName_;
};

std::string LastLevel(const std::string& path) {
  return NamePart(path.empty() || path.back() != '\\' ? path : path.substr(0, path.size() - 1));
}

// How a name is spelt on disk, where that is not the system's own form.
std::string Spelling(NameSource source, const std::string& path) {
  return source == NameSource::ShiftJisBytes ? "in the Shift-JIS bytes " + HexBytes(LastLevel(path)) : "in UTF-8";
}

TLintFinding NameFinding(const std::string& root, const TreeNameProblem& p) {
  TLintFinding f{LintSeverity::Error, root + p.path, 0, std::string(), std::string(), true};
  if (p.twin.empty()) {
    f.message = UnconvertibleNameReason(p.name) + "; the installer could not name it: rename it";
    return f;
  }
  f.subject = root + p.twin;
  f.subjectIsPath = true;
  f.message = std::string("the same pack entry as this ") + (p.path.back() == '\\' ? "folder" : "file") +
              ", letter case ignored";
  if (p.source != p.twinSource) {
    f.message += " (that one named " + Spelling(p.twinSource, p.twin) + " on disk, this one " +
                 Spelling(p.source, p.path) + ")";
  }
  f.message += "; one would be packed in place of the other: rename one of them";
  return f;
}

// The 1-based line of a byte offset, counting line ends as the settings reader does.
std::int32_t LineOfOffset(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::int32_t line = 1;
  for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

void LintEncoding(const std::vector<std::uint8_t>& bytes, std::vector<TLintFinding>& findings) {
  const TEncodingCheck check = CheckSettingsEncoding(bytes.data(), bytes.size());
  if (check.encoding == TextEncoding::ShiftJis) return;
  std::string message;
  if (check.encoding == TextEncoding::Utf8 || check.encoding == TextEncoding::Utf16) {
    message = std::string("saved as ") + TextEncodingName(check.encoding) +
              ", not Shift-JIS; every Japanese text would show as garbage: save it as Shift-JIS (code page 932)";
  } else {
    message = "not Shift-JIS: byte 0x" + HexByte(bytes[check.firstBadOffset]) + " at offset " +
              std::to_string(check.firstBadOffset) + " starts no character of code page 932";
  }
  findings.push_back({LintSeverity::Error, kSettingsName, LineOfOffset(bytes, check.firstBadOffset),
                      "MessageData.dat", message});
}

// Decoding results by picture file, so that a picture shown on several pages is read once.
struct PictureState {
  bool present = false;
  std::string error;  // why it does not decode; empty when it does
  std::int32_t width = 0, height = 0;
};

}  // namespace

std::int32_t TLintContext::LineOf(const std::string& name) const {
  const auto it = firstLines.find(FoldCase(name));
  return it == firstLines.end() ? 0 : it->second;
}

void LintPictures(TLintContext& c, const TLintLoader& loader) {
  std::map<std::string, PictureState> seen;
  for (const TSettingKey& key : SettingKeys()) {
    if (key.kind != SettingKind::PictureSet) continue;
    const std::string list = c.table.Value(key.name);
    if (list.empty()) continue;
    const std::int32_t line = c.LineOf(key.name);
    // The names are split as the picture manager splits them: a blank after a comma is part of
    // the next name.
    for (const std::string& name : SplitFields(",", list)) {
      const std::string file = std::string(key.pictureFolder) + name + ".bmp";
      auto [it, fresh] = seen.emplace(FoldCase(file), PictureState{});
      PictureState& state = it->second;
      if (fresh) {
        std::unique_ptr<TMemoryStream> stream;
        try {
          stream = loader(file);
        } catch (const EStreamError& e) {
          state.present = true;  // there, but unreadable: the page's show handler would fail on it
          state.error = e.what();
        }
        TBitmap32 picture;
        if (stream) {
          state.present = true;
          if (DecodeBmp(stream->Memory(), stream->Bytes().size(), picture, state.error)) {
            state.width = picture.Width();
            state.height = picture.Height();
          }
        }
      }
      if (!state.present) {
        c.Add(LintSeverity::Error, line, key.name, "picture " + file + " is missing; the page shows no picture for it");
      } else if (!state.error.empty()) {
        c.Add(LintSeverity::Error, line, key.name, "picture " + file + " cannot be decoded: " + state.error);
      } else if (state.width > kPictureBoxWidth || state.height > key.boxHeight) {
        c.Add(LintSeverity::Warning, line, key.name,
              "picture " + file + " is " + std::to_string(state.width) + " x " + std::to_string(state.height) +
                  ", larger than the page's box of " + std::to_string(kPictureBoxWidth) + " x " +
                  std::to_string(key.boxHeight) + "; the rest is cut off");
      }
    }
  }
}

void LintShareTexts(TLintContext& c, const TLintLoader& loader) {
  for (const TSettingKey& key : SettingKeys()) {
    if (key.kind != SettingKind::ShareText) continue;
    const std::string name = c.table.Value(key.name);
    if (name.empty()) continue;
    const std::string file = "Data\\Share\\" + name;
    std::unique_ptr<TMemoryStream> stream;
    try {
      stream = loader(file);
    } catch (const EStreamError& e) {
      c.Add(LintSeverity::Error, c.LineOf(key.name), key.name, file + " cannot be read: " + e.what());
      continue;
    }
    if (!stream) {
      c.Add(LintSeverity::Error, c.LineOf(key.name), key.name, file + " is missing; its page shows no text");
      continue;
    }
    const TEncodingCheck check = CheckSettingsEncoding(stream->Memory(), stream->Bytes().size());
    if (check.encoding != TextEncoding::ShiftJis) {
      c.Add(LintSeverity::Error, c.LineOf(key.name), key.name,
            file + " is " + TextEncodingName(check.encoding) + ", not Shift-JIS (byte " +
                std::to_string(check.firstBadOffset) + "); its page would show it garbled");
    }
  }
}

std::vector<TLintFinding> LintTree(const TLintInput& input, TLintMediaChecks mediaChecks) {
  std::vector<TLintFinding> findings;
  const TreeIndex tree(input);
  for (const TreeNameProblem& problem : tree.Problems()) findings.push_back(NameFinding(input.root, problem));
  const TLintLoader loader = [&tree](const std::string& name) { return tree.Load(name); };
  std::unique_ptr<TMemoryStream> settings;
  try {
    settings = loader(kSettingsName);
  } catch (const EStreamError& e) {
    findings.push_back({LintSeverity::Error, kSettingsName, 0, "MessageData.dat", std::string("cannot be read: ") + e.what()});
    return findings;
  }
  if (!settings) {
    findings.push_back({LintSeverity::Error, kSettingsName, 0, "MessageData.dat",
                        "missing; the installer stops at start-up with \"File Not Found.\""});
    return findings;
  }
  LintEncoding(settings->Bytes(), findings);

  const TMessageTable table(std::string(settings->Bytes().begin(), settings->Bytes().end()));
  TLintContext context(table, kSettingsName, findings);
  context.singleFile = SingleFileAsked(table, input.singleFile);
  LintSettings(context);
  LintPictures(context, loader);
  LintShareTexts(context, loader);
  // A single-file release takes its product from the folder that holds Data\ unless told another
  // medium folder, as its build does.
  const std::string media = input.media.empty() && context.singleFile ? input.root : input.media;
  if (mediaChecks && !media.empty()) mediaChecks(context, media);

  // In the order of the settings file; findings without a line (the file as a whole) first.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const TLintFinding& a, const TLintFinding& b) { return a.line < b.line; });
  return findings;
}

std::string HexBytes(const std::string& bytes) {
  std::string hex;
  for (unsigned char b : bytes) hex.append(hex.empty() ? "" : " ").append(HexByte(b));
  return hex;
}

std::string FormatFinding(const TLintFinding& f) {
  static const char* const kWords[] = {"error", "warning", "note"};
  std::string text = Platform().TerminalText(f.file, true);
  if (f.line > 0) text.append(":").append(std::to_string(f.line));
  text.append(": ").append(kWords[static_cast<int>(f.severity)]).append(": ");
  if (!f.subject.empty()) text.append(Platform().TerminalText(f.subject, f.subjectIsPath)).append(": ");
  return text.append(Platform().TerminalText(f.message, false));
}

bool HasUnsafeFinding(const std::vector<TLintFinding>& findings) {
  for (const TLintFinding& f : findings) {
    if (f.unsafe) return true;
  }
  return false;
}
