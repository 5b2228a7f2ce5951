/*
 * Builds the two texts of an installation failure from a TInstallFailure: a Shift-JIS notice for
 * the user and an English line for the log. Both take the words for the failure's kind from
 * WordsFor, then add the path and the system message when they are not empty. The notice separates
 * its parts with the dialogs' "%%%n" line-break marker and ends with the closing line.
 */
#include "wizard/FailureNotice.h"

namespace {

// "インストールできませんでした。"
const char kFailedHead[] =
    "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd\x81\x42";
// "インストールを取り消します。"
const char kFailedTail[] =
    "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xf0\x8e\xe6\x82\xe8\x8f\xc1\x82\xb5\x82\xdc"
    "\x82\xb7\x81\x42";

// Both members point at string literals, which live for the whole program, so a returned pair
// never dangles.
struct TKindWords {
  const char* notice;  // Shift-JIS, for the user
  const char* log;     // for the administrator's log
};

// Each listed kind has its own pair; None, Other and any value the switch does not name fall
// through to the general pair after it.
TKindWords WordsFor(TFailureKind kind) {
  switch (kind) {
    case TFailureKind::PathOutside:
      // "インストール先の外を指すパスが設定にあります。"
      return {"\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x90\xe6\x82\xcc\x8a\x4f\x82\xf0\x8e\x77\x82\xb7"
              "\x83\x70\x83\x58\x82\xaa\x90\xdd\x92\xe8\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42",
              "a path of the settings leads outside the destination folder"};
    case TFailureKind::NameUnrecordable:
      // "アンインストール用に記録できないファイル名です。"
      return {"\x83\x41\x83\x93\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x97\x70\x82\xc9\x8b\x4c\x98\x5e"
              "\x82\xc5\x82\xab\x82\xc8\x82\xa2\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc5\x82\xb7\x81\x42",
              "the file name cannot be recorded for the uninstaller (a comma, bracket or quote in it)"};
    case TFailureKind::SourceUnreadable:
      // "ファイルを読み込めません。"
      return {"\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1"
              "\x81\x42",
              "a file of the installation cannot be read"};
    case TFailureKind::TargetUnwritable:
      // "ファイルを書き込めません。"
      return {"\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1"
              "\x81\x42",
              "a file cannot be written"};
    case TFailureKind::TargetIsFolder:
      // "同じ名前のフォルダがあるため、ファイルをインストールできません。"
      return {"\x93\xaf\x82\xb6\x96\xbc\x91\x4f\x82\xcc\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xaa\x82\xa0\x82\xe9"
              "\x82\xbd\x82\xdf\x81\x41\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x83\x43\x83\x93\x83\x58\x83\x67"
              "\x81\x5b\x83\x8b\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42",
              "a folder has the name of a file to install"};
    case TFailureKind::TargetReadOnly:
      // "読み取り専用のファイルを置き換えられません。"
      return {"\x93\xc7\x82\xdd\x8e\xe6\x82\xe8\x90\xea\x97\x70\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0"
              "\x92\x75\x82\xab\x8a\xb7\x82\xa6\x82\xe7\x82\xea\x82\xdc\x82\xb9\x82\xf1\x81\x42",
              "an existing read-only file cannot be replaced; it is left as it is"};
    case TFailureKind::TargetInUse:
      // "ほかのプログラムが使用中のファイルを置き換えられません。"
      return {"\x82\xd9\x82\xa9\x82\xcc\x83\x76\x83\x8d\x83\x4f\x83\x89\x83\x80\x82\xaa\x8e\x67\x97\x70\x92\x86"
              "\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x92\x75\x82\xab\x8a\xb7\x82\xa6\x82\xe7\x82\xea"
              "\x82\xdc\x82\xb9\x82\xf1\x81\x42",
              "an existing file is in use by another program and cannot be replaced"};
    // None lands here as well, so a failure without a kind still gets the general words.
    case TFailureKind::None:
    case TFailureKind::Other:
      break;
  }
  // "インストール中にエラーが発生しました。"
  return {"\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x92\x86\x82\xc9\x83\x47\x83\x89\x81\x5b\x82\xaa"
          "\x94\xad\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42",
          "an error ended the installation"};
}

}  // namespace

std::string FailureNotice(const TInstallFailure& failure) {
  // Each part ends with "%%%n". For TargetUnwritable with path C:\App\a.dll and no system message,
  // this gives the head, the kind's words and the path, each on its own line.
  std::string text = std::string(kFailedHead) + "%%%n" + WordsFor(failure.kind).notice + "%%%n";
  if (!failure.path.empty()) text += failure.path + "%%%n";
  if (!failure.systemMessage.empty()) text += failure.systemMessage + "%%%n";
  // Because every earlier part already ends with "%%%n", the extra one leaves an empty line before
  // the closing line.
  return text + "%%%n" + kFailedTail;
}

// The same case in the log reads "a file cannot be written: C:\App\a.dll"; a system message would
// follow it in parentheses.
std::string FailureLogText(const TInstallFailure& failure) {
  std::string text = WordsFor(failure.kind).log;
  if (!failure.path.empty()) text += ": " + failure.path;
  if (!failure.systemMessage.empty()) text += " (" + failure.systemMessage + ")";
  return text;
}
