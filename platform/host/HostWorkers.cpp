// Threads of the host platform: the standard library's.
#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Workers.h"

int ProcessorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

void RunOnThreads(int extra, const std::function<void()>& body) {
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(std::max(extra, 0)));
  for (int i = 0; i < extra; ++i) {
    try {
      threads.emplace_back(body);
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: the ones started and this one do the work
    }
  }
  body();
  for (std::thread& thread : threads) thread.join();
}
