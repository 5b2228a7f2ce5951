// Entry of packtool: installs the platform of the system it runs on and passes the arguments.
#include <iostream>

#include "tools/packtool/Packtool.h"

#ifdef _WIN32
#include "platform/win32/Cp932.h"
#include "platform/win32/Win32Platform.h"

int wmain(int argc, wchar_t** argv) {
  Win32Platform platform;
  SetPlatform(&platform);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromWide(argv[i]));
  const int code = RunPacktool(args, std::cout, std::cerr);
  std::cout.flush();
  return code;
}
#else
#include "platform/host/HostPlatform.h"

int main(int argc, char** argv) {
  HostPlatform platform;
  SetPlatform(&platform);
  // The arguments are host names (UTF-8, or Shift-JIS bytes): the program works in Shift-JIS.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(ProgramPathFromHost(argv[i]));
  const int code = RunPacktool(args, std::cout, std::cerr);
  std::cout.flush();
  return code;
}
#endif
