// How portable code hands work to several processors without seeing a thread: it describes the
// work as numbered jobs and gives them to a runner, which the program takes from the platform
// layer (platform/Workers.h) and tests may replace.
#pragma once

#include <functional>

// Runs job(0) .. job(count - 1) and returns when all have ended. Jobs may run at the same time and
// in any order; a job's exception reaches the caller once every running job has ended.
using JobRunner = std::function<void(int count, const std::function<void(int)>& job)>;

// The runner of a single processor: every job in turn, on the calling thread.
inline void RunJobsInOrder(int count, const std::function<void(int)>& job) {
  for (int i = 0; i < count; ++i) job(i);
}
