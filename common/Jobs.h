// How portable code hands work to several processors without seeing a thread: it describes the
// work as numbered jobs and gives them to a runner, which the program takes from the platform
// layer (platform/Workers.h) and tests may replace.
#pragma once

#include <functional>
#include <memory>

// Runs job(0) .. job(count - 1) and returns when all have ended. Jobs may run at the same time and
// in any order; a job's exception reaches the caller once every running job has ended.
using JobRunner = std::function<void(int count, const std::function<void(int)>& job)>;

// The runner of a single processor: every job in turn, on the calling thread.
inline void RunJobsInOrder(int count, const std::function<void(int)>& job) {
  for (int i = 0; i < count; ++i) job(i);
}

// Work started to run while the caller goes on (on a thread of its own, from the platform layer's
// StartInBackground). The object's end waits for the work to end, so what the work uses may go
// once it has; the work does not throw.
class TBackgroundWork {
 public:
  virtual ~TBackgroundWork() = default;
};
using BackgroundStarter = std::function<std::unique_ptr<TBackgroundWork>(std::function<void()> work)>;

// The starter of a single processor: the work runs at once, on the calling thread.
inline std::unique_ptr<TBackgroundWork> RunAtOnce(std::function<void()> work) {
  work();
  return nullptr;
}
