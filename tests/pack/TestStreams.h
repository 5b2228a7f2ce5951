// Host streams for the tests of readers that take their host through a shared stream: one that
// remembers the largest read asked of it, one whose reads fail once, as a medium may.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/Stream.h"
#include "platform/Platform.h"

class TRecordingStream final : public TStream {
 public:
  explicit TRecordingStream(std::shared_ptr<TStream> inner) : inner_(std::move(inner)) {}
  std::int64_t Size() const override { return inner_->Size(); }
  std::int64_t Position() const override { return inner_->Position(); }
  void Seek(std::int64_t position) override { inner_->Seek(position); }
  std::size_t Read(void* buffer, std::size_t count) override {
    largest = std::max(largest, count);
    return inner_->Read(buffer, count);
  }
  void Write(const void* buffer, std::size_t count) override { inner_->Write(buffer, count); }
  void SetSize(std::int64_t size) override { inner_->SetSize(size); }
  std::size_t largest = 0;

 private:
  std::shared_ptr<TStream> inner_;
};

// Read number failAt (counted from 0 in reads) throws EFileError; every other read is the inner
// stream's.
class TFlakyStream final : public TStream {
 public:
  explicit TFlakyStream(std::shared_ptr<TStream> inner) : inner_(std::move(inner)) {}
  std::int64_t Size() const override { return inner_->Size(); }
  std::int64_t Position() const override { return inner_->Position(); }
  void Seek(std::int64_t position) override { inner_->Seek(position); }
  std::size_t Read(void* buffer, std::size_t count) override {
    if (reads++ == failAt) throw EFileError("Could not read", "host", "The device is not ready.");
    return inner_->Read(buffer, count);
  }
  void Write(const void* buffer, std::size_t count) override { inner_->Write(buffer, count); }
  void SetSize(std::int64_t size) override { inner_->SetSize(size); }
  int failAt = -1, reads = 0;

 private:
  std::shared_ptr<TStream> inner_;
};
