/*
 * Carries the platform's file, folder, path and process calls to the Win32 wide-character
 * functions, converting paths and texts from and to code page 932 through ToWide and FromWide.
 * Files are opened with CreateFileW and handed out as Win32FileStream, which owns the handle and
 * keeps its own position, seeking to it before each read or write. The Inside methods open with
 * FILE_FLAG_OPEN_REPARSE_POINT and then check through the open handle that the entry lies below a
 * held folder, undoing or refusing it otherwise. Stream and open failures throw EFileError with
 * SystemErrorMessage's text; most other methods report failure as false or an empty value.
 */
#include "platform/win32/Win32Platform.h"

#include <windows.h>
#include <shellapi.h>

#include "common/PathParts.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/Handle.h"

#undef WriteProfileString  // the member, not the <windows.h> macro (see Platform.h)

namespace {

// position_ is the stream's own offset: Seek only records it and may set it past the end, and
// every read or write starts from it.
class Win32FileStream final : public TStream {
 public:
  Win32FileStream(THandle handle, std::string path) : handle_(std::move(handle)), path_(std::move(path)) {}

  std::int64_t Size() const override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_.Get(), &size)) Fail("Cannot read the size of");
    return size.QuadPart;
  }
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t position) override {
    if (position < 0) throw EFileError("Stream seek error on \"" + path_ + "\"");
    position_ = position;
  }
  std::size_t Read(void* buffer, std::size_t count) override {
    // The handle's pointer is reset from position_ each time, so a move made elsewhere, such as by
    // SetSize, cannot shift where the next read starts.
    MoveTo(position_);
    std::size_t done = 0;
    while (done < count) {
      // ReadFile takes a DWORD count, so requests are cut into pieces of at most 1 GiB: a 3 GiB
      // read takes three calls.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_.Get(), static_cast<char*>(buffer) + done, chunk, &got, nullptr)) Fail("Stream read error on");
      // got == 0 marks the end of the file: fewer bytes than asked come back and position_ grows
      // only by those read.
      if (got == 0) break;
      done += got;
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
  }
  void Write(const void* buffer, std::size_t count) override {
    MoveTo(position_);
    std::size_t done = 0;
    while (done < count) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
      DWORD put = 0;
      // A write that succeeds but writes nothing is treated as failure, since the loop would
      // otherwise never advance.
      if (!WriteFile(handle_.Get(), static_cast<const char*>(buffer) + done, chunk, &put, nullptr) || put == 0) {
        Fail("Stream write error on");
      }
      done += put;
    }
    position_ += static_cast<std::int64_t>(done);
  }
  void SetSize(std::int64_t size) override {
    // Truncates or extends at size through the handle's pointer; position_ is pulled back only if
    // it lay beyond the new end, e.g. size 100 with position 150 gives 100.
    MoveTo(size);
    if (!SetEndOfFile(handle_.Get())) Fail("Cannot set the size of");
    if (position_ > size) position_ = size;
  }
  void Flush() override {
    if (!FlushFileBuffers(handle_.Get())) Fail("Cannot write to the disk");
  }
  std::uint64_t LastWriteTime() const override {
    FILETIME t;
    if (!GetFileTime(handle_.Get(), nullptr, nullptr, &t)) return 0;
    // The two halves joined into one 64-bit count of 100-nanosecond intervals since 1601; 0 above
    // means the time could not be read.
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  }
  bool SetLastWriteTime(std::uint64_t fileTime) override {
    // 0 stands for "unknown" (and the system would take it as "leave as it is").
    if (fileTime == 0) return false;
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(fileTime);
    t.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    return SetFileTime(handle_.Get(), nullptr, nullptr, &t) != 0;
  }

 private:
  void MoveTo(std::int64_t position) const {
    LARGE_INTEGER to;
    to.QuadPart = position;
    if (!SetFilePointerEx(handle_.Get(), to, nullptr, FILE_BEGIN)) Fail("Stream seek error on");
  }
  // Reads GetLastError at once, before later calls can overwrite it, and names the file's path in
  // the error.
  [[noreturn]] void Fail(const char* what) const {
    throw EFileError(what, path_, SystemErrorMessage(GetLastError()));
  }

  THandle handle_;
  std::string path_;
  std::int64_t position_ = 0;
};

// Maps FileShare to what other openers may do at the same time: nothing, only read, or read and
// write; a value outside the enum gets no sharing.
DWORD ShareFlags(FileShare share) {
  switch (share) {
    case FileShare::Exclusive: return 0;
    case FileShare::DenyWrite: return FILE_SHARE_READ;
    case FileShare::DenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
  return 0;
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(ToWide(path).c_str()); }

}  // namespace

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address through
// the pointer's address, so it must be freed with LocalFree; language 0 lets the system choose.
std::string SystemErrorMessage(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // std::to_wstring would bring in the C library's wide printf; the digits are plain ASCII.
  const std::string number = std::to_string(code);
  // Codes without a message become text such as "System error 5"; system messages end in a line
  // break, trimmed below, e.g. "Access is denied.\r\n" gives "Access is denied.".
  std::wstring message = n && text ? std::wstring(text, n) : L"System error " + std::wstring(number.begin(), number.end());
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  return FromWide(message);
}

std::unique_ptr<TStream> Win32Platform::OpenFile(const std::string& path, FileMode mode, FileShare share) {
  const bool create = mode == FileMode::Create || mode == FileMode::CreateNew;
  const DWORD access = mode == FileMode::OpenRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // Create replaces an existing file's content, CreateNew fails if anything is at the name, and
  // every other mode needs the file to exist; only OpenRead is opened without write access.
  const DWORD disposition = mode == FileMode::Create ? CREATE_ALWAYS : mode == FileMode::CreateNew ? CREATE_NEW : OPEN_EXISTING;
  // FILE_FLAG_OPEN_REPARSE_POINT with CREATE_NEW: a link at the name counts as existing, it is
  // never followed to create its target.
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode == FileMode::CreateNew ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  THandle h(CreateFileW(ToWide(path).c_str(), access, ShareFlags(share), nullptr, disposition, flags, nullptr));
  if (!h.Valid()) {
    // Saved before SystemErrorMessage, whose own calls may change the last error.
    const DWORD err = GetLastError();
    throw EFileError(create ? "Cannot create file" : "Cannot open file", path, SystemErrorMessage(err));
  }
  return std::make_unique<Win32FileStream>(std::move(h), path);
}

// CREATE_NEW with FILE_FLAG_OPEN_REPARSE_POINT means neither an existing file nor a link at the
// name is taken over; the new file must then prove to lie below the held folder.
std::unique_ptr<TStream> Win32Platform::CreateFileInside(const IHeldFolder& held, const std::string& path, FileShare share) {
  // DELETE access so that a file found outside can be taken away again through the same handle.
  THandle h(CreateFileW(ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, ShareFlags(share), nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!h.Valid()) throw EFileError("Cannot create file", path, SystemErrorMessage(GetLastError()));
  // The check runs on the open handle, so it judges the file actually created, wherever the path's
  // parts led.
  if (!HandleLiesInside(h.Get(), held)) {
    // Ours, made a moment ago and empty: it goes again as the handle closes.
    DeleteThroughHandle(h.Get());
    throw EFileError("Cannot create file", path, "The path leads outside the product folder");
  }
  return std::make_unique<Win32FileStream>(std::move(h), path);
}

// Opens for reading only an existing file that is neither a link nor multi-named and lies below
// the held folder; any failure gives null rather than an exception, and others may read but not
// write while it is open.
std::unique_ptr<TStream> Win32Platform::OpenPlainFileInside(const IHeldFolder& held, const std::string& path) {
  THandle h(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.Valid()) return nullptr;
  if (!PlainFileThroughHandle(h.Get()) || !HandleLiesInside(h.Get(), held)) return nullptr;
  return std::make_unique<Win32FileStream>(std::move(h), path);
}

std::vector<FindEntry> Win32Platform::FindFiles(const std::string& pattern) {
  std::vector<FindEntry> result;
  WIN32_FIND_DATAW data;
  // TFindHandle closes the search; a pattern with no match, or any failure, gives an empty list.
  TFindHandle find(FindFirstFileW(ToWide(pattern).c_str(), &data));
  if (!find.Valid()) return result;
  do {
    FindEntry entry;
    bool exact = true;
    entry.name = FromWide(data.cFileName, exact);
    // Names not exactly representable in code page 932 keep their converted form but are flagged
    // Unconvertible.
    if (!exact) entry.source = NameSource::Unconvertible;
    entry.attributes = data.dwFileAttributes;
    // Two 32-bit halves joined: high 1 and low 5 give 4294967301.
    entry.size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    result.push_back(std::move(entry));
  } while (FindNextFileW(find.Get(), &data));
  return result;
}

bool Win32Platform::FileExists(const std::string& path) {
  // A missing path gives INVALID_FILE_ATTRIBUTES, so neither FileExists nor FolderExists reports
  // it.
  const DWORD a = AttributesOf(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Platform::FolderExists(const std::string& path) {
  const DWORD a = AttributesOf(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates missing ancestors first through recursion; only the final FolderExists decides the
// result, so a folder another process made meanwhile counts as success and failures of the inner
// calls are not reported.
bool Win32Platform::CreateFolders(const std::string& path) {
  if (path.empty()) return false;
  if (FolderExists(path)) return true;
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '\\' && FolderPartAtBackslash(trimmed) == trimmed) trimmed.pop_back();
  const std::string parent = FolderPart(trimmed);
  // Stop at a drive root ("C:\", "C:") or a share root, which cannot be created.
  if (!parent.empty() && parent != trimmed && parent.size() > DrivePart(trimmed).size() + 1) {
    CreateFolders(parent);
  }
  CreateDirectoryW(ToWide(trimmed).c_str(), nullptr);
  return FolderExists(trimmed);
}

bool Win32Platform::RemoveFile(const std::string& path) { return DeleteFileW(ToWide(path).c_str()) != 0; }

bool Win32Platform::RemoveFolder(const std::string& path) { return RemoveDirectoryW(ToWide(path).c_str()) != 0; }

bool Win32Platform::RenameFile(const std::string& from, const std::string& to) {
  // No MOVEFILE_REPLACE_EXISTING (never replace) and no MOVEFILE_COPY_ALLOWED (a rename, not a copy).
  return MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), 0) != 0;
}

std::uint32_t Win32Platform::Attributes(const std::string& path) { return AttributesOf(path); }

// Unreadable paths give TEntryFacts as default-constructed; size and last-write time are filled
// only for entries that are neither folders nor reparse points.
TEntryFacts Win32Platform::EntryFacts(const std::string& path) {
  TEntryFacts facts;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(ToWide(path).c_str(), GetFileExInfoStandard, &data)) return facts;
  facts.attributes = data.dwFileAttributes;
  if (!(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    facts.size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.lastWrite = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
  }
  return facts;
}

// Two passes over code page 932, the first measuring and the second converting;
// MB_ERR_INVALID_CHARS makes any invalid byte sequence fail instead of becoming a replacement
// character, and false leaves wide empty.
bool Win32Platform::ToUtf16(const std::string& text, std::u16string& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return false;
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n) != n) {
    return false;
  }
  // wchar_t is 16 bits on Windows, so each unit copies over unchanged.
  wide.assign(out.begin(), out.end());
  return true;
}

std::string Win32Platform::ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  // GetModuleFileNameW returns the buffer size when the path is cut off, so the buffer doubles
  // until the length is below it: 260, 520, 1040 and so on.
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n < buffer.size()) {
      buffer.resize(n);
      return FromWide(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> Win32Platform::CommandLineArguments() {
  int count = 0;
  // CommandLineToArgvW splits by the system's quoting rules; its array is one allocation freed
  // with LocalFree, and a failure gives an empty list.
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (!argv) return args;
  for (int i = 0; i < count; ++i) args.push_back(FromWide(argv[i]));
  LocalFree(argv);
  return args;
}

std::string Win32Platform::CommandLine() { return FromWide(GetCommandLineW()); }

std::string Win32Platform::FullPath(const std::string& path) {
  const std::wstring wide = ToWide(path);
  // The first call reports the size needed with the terminator, the second the length without it;
  // a second result that no longer fits, or any failure, returns the path unchanged.
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return FromWide(full);
}

std::string Win32Platform::CurrentFolder() {
  // Same two-call pattern; a failure, or a folder that grew between the calls, gives an empty
  // string.
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(n, L'\0');
  const DWORD got = n ? GetCurrentDirectoryW(n, folder.data()) : 0;
  folder.resize(got < n ? got : 0);
  return FromWide(folder);
}

bool Win32Platform::SetCurrentFolder(const std::string& path) { return SetCurrentDirectoryW(ToWide(path).c_str()) != 0; }

std::string Win32Platform::TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  // The length returned counts no terminator; a value above MAX_PATH is the size needed instead,
  // and gives an empty string.
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  return n && n <= MAX_PATH ? FromWide(std::wstring(buffer, n)) : std::string();
}

std::string Win32Platform::TempFileName(const std::string& folder, const std::string& prefix) {
  wchar_t buffer[MAX_PATH];
  // With 0 as the number the system picks a unique name and creates the empty file itself; the
  // buffer must hold MAX_PATH characters, and failure gives an empty string.
  if (!GetTempFileNameW(ToWide(folder).c_str(), ToWide(prefix).c_str(), 0, buffer)) return std::string();
  return FromWide(buffer);
}

std::string Win32Platform::WindowsFolder() {
  wchar_t buffer[MAX_PATH];
  // A result of MAX_PATH or more is the size needed rather than a length, and gives an empty
  // string.
  const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  return n && n < MAX_PATH ? FromWide(std::wstring(buffer, n)) : std::string();
}

bool Win32Platform::DelayDeleteFile(const std::string& path) {
  // A null target records the path for deletion at the next start.
  return MoveFileExW(ToWide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

// Writes key=value into the section of the given ini file, creating file, section or key as
// needed.
bool Win32Platform::WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                                       const std::string& value) {
  return WritePrivateProfileStringW(ToWide(section).c_str(), ToWide(key).c_str(), ToWide(value).c_str(),
                                    ToWide(file).c_str()) != 0;
}
