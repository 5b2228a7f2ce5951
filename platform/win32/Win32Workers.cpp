// Threads of the Windows platform. The toolchain's thread model has no std::thread, so the threads
// are the system's own, each owned by a handle that is closed once it has ended.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/Workers.h"
#include "platform/win32/Handle.h"

namespace {

DWORD WINAPI ThreadMain(LPVOID parameter) {
  (*static_cast<const std::function<void()>*>(parameter))();
  return 0;
}

}  // namespace

int ProcessorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors == 0 ? 1 : static_cast<int>(info.dwNumberOfProcessors);
}

void RunOnThreads(int extra, const std::function<void()>& body) {
  // One wait covers at most MAXIMUM_WAIT_OBJECTS handles; more threads than that would not help a
  // job list anyway.
  extra = std::clamp(extra, 0, MAXIMUM_WAIT_OBJECTS);
  std::vector<THandle> threads;
  std::vector<HANDLE> waited;
  threads.reserve(static_cast<std::size_t>(extra));
  for (int i = 0; i < extra; ++i) {
    HANDLE thread = CreateThread(nullptr, 0, ThreadMain, const_cast<std::function<void()>*>(&body), 0, nullptr);
    if (!thread) break;  // the system gives no more threads: the ones started and this one do the work
    threads.emplace_back(thread);
    waited.push_back(thread);
  }
  body();
  if (!waited.empty()) WaitForMultipleObjects(static_cast<DWORD>(waited.size()), waited.data(), TRUE, INFINITE);
}
