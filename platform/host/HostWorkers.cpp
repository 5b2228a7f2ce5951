// Threads of the host platform: the standard library's.
#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Workers.h"

namespace {

// One thread for one piece of work, joined at the end.
class TThreadWork final : public TBackgroundWork {
 public:
  explicit TThreadWork(std::function<void()> work) : work_(std::move(work)) {
    try {
      thread_ = std::thread([this] { work_(); });
    } catch (const std::system_error&) {
      work_();  // the system gives no thread
    }
  }
  ~TThreadWork() override {
    if (thread_.joinable()) thread_.join();
  }
  TThreadWork(const TThreadWork&) = delete;
  TThreadWork& operator=(const TThreadWork&) = delete;

 private:
  std::function<void()> work_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<TBackgroundWork> StartInBackground(std::function<void()> work) {
  return std::make_unique<TThreadWork>(std::move(work));
}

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
