// Special folders, shell execution, shell links and the Yes/No box on Windows.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

#include "platform/win32/Cp932.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Win32Platform.h"

namespace {

// Room for the longest text the link dialog itself accepts (INFOTIPSIZE).
constexpr int kLinkTextSize = 1024;

// The shell's link object with the two interfaces every use needs; empty when it cannot be had.
struct TShellLink {
  // Filled by Create with the link object itself; it sets and reads the link's fields.
  TComPtr<IShellLinkW> link;
  // The same object seen as a file, obtained from link, which saves and loads the .lnk on disk.
  TComPtr<IPersistFile> file;

  // True only when both interfaces were obtained; when QueryInterface fails, link stays set while
  // false is returned, and both callers then give up.
  bool Create() {
    return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      link.OutVoid())) &&
           SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.OutVoid()));
  }
};

// An empty text goes to the shell as null, so it gets no parameters or working folder at all
// rather than an empty one.
const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

// The buffer is MAX_PATH wide characters; FALSE asks the shell not to create a missing folder, and
// any failure gives the empty text.
std::string Win32Platform::SpecialFolderPath(int csidl) {
  wchar_t buffer[MAX_PATH];
  if (!SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE)) return std::string();
  return FromWide(buffer);
}

bool Win32Platform::ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
                              int showCommand) {
  const std::wstring wFile = ToWide(file), wParameters = ToWide(parameters), wFolder = ToWide(folder);
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", wFile.c_str(), OrNull(wParameters), OrNull(wFolder), showCommand);
  // ShellExecuteW reports success by a value above 32; 32 or less is an error code, so a missing
  // file (2) gives false.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

namespace {

// Starts a program as ShellOpen does, keeping its process handle; an invalid handle when it did not
// start (or the shell handed the start to a running program).
THandle StartShown(const std::string& file, const std::string& parameters, const std::string& folder) {
  const std::wstring wFile = ToWide(file), wParameters = ToWide(parameters), wFolder = ToWide(folder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // NOCLOSEPROCESS makes the shell fill hProcess for the caller; FLAG_NO_UI keeps it from showing
  // error dialogs.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = wFile.c_str();
  info.lpParameters = OrNull(wParameters);
  info.lpDirectory = OrNull(wFolder);
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return THandle();
  return THandle(info.hProcess);
}

}  // namespace

std::optional<int> Win32Platform::StartAndWait(const std::string& file, const std::string& parameters,
                                               const std::string& folder) {
  const THandle process = StartShown(file, parameters, folder);
  DWORD code = 0;
  // Nothing when the program did not start, the wait failed or the exit code could not be read;
  // the conditions are checked in that order, so the code is read only after the process has
  // ended.
  if (!process.Valid() || WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.Get(), &code)) {
    return std::nullopt;
  }
  return static_cast<int>(code);
}

TStartedWait Win32Platform::StartAndWaitOrSignal(const std::string& file, const std::string& parameters,
                                                 const std::string& folder, INamedSignal& signal) {
  const THandle process = StartShown(file, parameters, folder);
  if (!process.Valid()) return {};
  // The order matters: with both objects signalled the wait reports the lowest index, so a process
  // that has ended wins over a raised signal.
  const HANDLE both[] = {process.Get(), SignalHandleOf(signal)};
  const DWORD which = WaitForMultipleObjects(2, both, FALSE, INFINITE);
  // Raised signal: the wait returns at once without reading an exit code; the process is not
  // stopped and its handle is simply closed.
  if (which == WAIT_OBJECT_0 + 1) return {true, true, 0};
  DWORD code = 0;
  // A failed wait or an unreadable exit code is reported as a started run with ERROR_GEN_FAILURE
  // as its code.
  if (which != WAIT_OBJECT_0 || !GetExitCodeProcess(process.Get(), &code)) return {true, false, static_cast<int>(ERROR_GEN_FAILURE)};
  return {true, false, static_cast<int>(code)};
}

bool Win32Platform::CreateShellLink(const std::string& linkPath, const ShellLinkData& data) {
  const TComInit com;  // declared first, so the interfaces are released before COM is left
  TShellLink shell;
  if (!shell.Create()) return false;
  IShellLinkW& link = *shell.link.Get();
  // Empty fields are left unset, so the new link keeps the link object's own defaults for them.
  link.SetShowCmd(data.showCommand);
  if (!data.target.empty()) link.SetPath(ToWide(data.target).c_str());
  if (!data.arguments.empty()) link.SetArguments(ToWide(data.arguments).c_str());
  if (!data.workingFolder.empty()) link.SetWorkingDirectory(ToWide(data.workingFolder).c_str());
  if (!data.description.empty()) link.SetDescription(ToWide(data.description).c_str());
  if (!data.iconPath.empty()) link.SetIconLocation(ToWide(data.iconPath).c_str(), data.iconIndex);
  // The link object does not keep the file as its current one (fRemember FALSE).
  return SUCCEEDED(shell.file->Save(ToWide(linkPath).c_str(), FALSE));
}

bool Win32Platform::ReadShellLink(const std::string& linkPath, ShellLinkData& data) {
  const TComInit com;
  TShellLink shell;
  // STGM_READ opens the .lnk for reading only; a link that cannot be loaded leaves data untouched.
  if (!shell.Create() || FAILED(shell.file->Load(ToWide(linkPath).c_str(), STGM_READ))) return false;
  IShellLinkW& link = *shell.link.Get();
  wchar_t text[kLinkTextSize];
  // S_FALSE, which the getters use for success without a value, reads as the empty text just like
  // a failure.
  const auto read = [&text](HRESULT hr) { return SUCCEEDED(hr) && hr != S_FALSE ? FromWide(text) : std::string(); };
  // Each getter starts from an empty buffer, so a getter that writes nothing cannot hand back the
  // previous field's text.
  text[0] = L'\0';
  // The path is limited to MAX_PATH characters, the other texts to kLinkTextSize; no find data and
  // no flags are asked for.
  data.target = read(link.GetPath(text, MAX_PATH, nullptr, 0));
  text[0] = L'\0';
  data.arguments = read(link.GetArguments(text, kLinkTextSize));
  text[0] = L'\0';
  data.workingFolder = read(link.GetWorkingDirectory(text, kLinkTextSize));
  text[0] = L'\0';
  data.description = read(link.GetDescription(text, kLinkTextSize));
  text[0] = L'\0';
  int icon = 0;
  data.iconPath = read(link.GetIconLocation(text, kLinkTextSize, &icon));
  data.iconIndex = icon;
  int show = 0;
  // An unreadable show command reads as 0.
  data.showCommand = SUCCEEDED(link.GetShowCmd(&show)) ? show : 0;
  return true;
}

bool Win32Platform::AskYesNo(const std::string& title, const std::string& text) {
  // Only the Yes button gives true; any other answer, failure included, counts as No. The box is
  // owned by this thread's active window, if any.
  return MessageBoxW(GetActiveWindow(), ToWide(text).c_str(), ToWide(title).c_str(), MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}
