#include "platform/Workers.h"

#include <algorithm>
#include <atomic>
#include <exception>

void RunParallel(int count, const std::function<void(int)>& job, int workers) {
  if (count <= 0) return;
  if (workers <= 0) workers = ProcessorCount();
  workers = std::min(workers, count);
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;  // written by the one thread that sets failed first
  const auto drain = [&] {
    for (int i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) {
      try {
        job(i);
      } catch (...) {
        bool expected = false;
        if (failed.compare_exchange_strong(expected, true)) error = std::current_exception();
      }
    }
  };
  // Every thread has ended when RunOnThreads returns, which orders the write of error before this read.
  RunOnThreads(workers - 1, drain);
  if (error) std::rethrow_exception(error);
}
