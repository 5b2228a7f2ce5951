// The one interface through which portable code reaches the operating system. platform/win32 is
// the real implementation; platform/host is the Linux stand-in used by the native tests and the
// native packtool. Paths are Windows paths in Shift-JIS bytes with backslashes.
//
// Failures of file operations that the caller asked to succeed (opening, creating, reading,
// writing) are thrown as EFileError with the system's message; questions (exists?, delete?) answer
// with values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Stream.h"

class EFileError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

enum class FileMode {
  OpenRead,       // existing file, read access
  OpenReadWrite,  // existing file, read and write access
  Create,         // create the file, emptying an existing one; read and write access
};

// What other openers of the same file may do while this stream is open.
enum class FileShare {
  Exclusive,  // nothing
  DenyWrite,  // read only
  DenyNone,   // read and write
};

// File attribute bits as the system reports them.
namespace attr {
constexpr std::uint32_t ReadOnly = 0x01;
constexpr std::uint32_t Hidden = 0x02;
constexpr std::uint32_t System = 0x04;
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Archive = 0x20;
constexpr std::uint32_t Device = 0x40;
constexpr std::uint32_t Normal = 0x80;
constexpr std::uint32_t ReparsePoint = 0x400;
}  // namespace attr

struct FindEntry {
  std::string name;  // name only, no folder
  std::uint32_t attributes = 0;
  std::int64_t size = 0;
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  // Opens a file stream; throws EFileError when the file cannot be opened or created.
  virtual std::unique_ptr<TStream> OpenFile(const std::string& path, FileMode mode,
                                            FileShare share) = 0;
  // Every entry that the system's find-first/find-next returns for the pattern ("folder\*.*"),
  // in the system's order, "." and ".." included where the system returns them. Empty when the
  // folder does not exist.
  virtual std::vector<FindEntry> FindFiles(const std::string& pattern) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;
  // Creates the folder and its missing parents; true when the folder exists afterwards.
  virtual bool CreateFolders(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // Removes an empty folder; false when it is not empty or cannot be removed.
  virtual bool RemoveFolder(const std::string& path) = 0;
  // Full path of the running executable.
  virtual std::string ExecutablePath() = 0;
};

// The platform in use. The program's entry installs its implementation once; tests swap it.
IPlatform& Platform();
// Installs p (not owned) and returns the one it replaces.
IPlatform* SetPlatform(IPlatform* p);

// Reads a whole file through the platform (read access, others may read).
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
