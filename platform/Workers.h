// Work on every processor: a job runner (common/Jobs.h) over the system's threads. The threads
// live for one call; the calling thread works too, so a call never waits idle for them.
#pragma once

#include <functional>

// The number of processors the system reports, at least 1.
int ProcessorCount();

// Runs job(0) .. job(count - 1) on up to `workers` threads (0: ProcessorCount()), the calling
// thread among them, and returns when every job has ended. A free thread takes the next job in
// number order, so jobs run at the same time and end in any order. After a job throws, jobs not
// yet started are skipped and the first exception is thrown again here, once all threads have
// ended. When the system gives fewer threads than asked, the jobs run on those it gives (at the
// least the calling thread).
void RunParallel(int count, const std::function<void(int)>& job, int workers = 0);

// The system part, one per platform: runs body on `extra` new threads and on the calling thread,
// and returns when all have returned. body does not throw. Threads the system refuses are left out.
void RunOnThreads(int extra, const std::function<void()>& body);
