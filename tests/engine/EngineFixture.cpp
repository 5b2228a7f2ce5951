/*
 * Implements the engine fixture's helpers. Files are written and read through HostPath, which maps
 * a sandbox Windows path to a host path. Take walks the sandbox root into a Snapshot, and
 * Difference compares two of them. RunToEnd drives a TInstall by Tick until it leaves Installing
 * and Undoing. RollBackAfterEachStep builds on it to undo an installation after every prefix of
 * its steps.
 */
#include "tests/engine/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

Bytes Content(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  // The seed is scrambled into the start state, then a 32-bit linear congruential step runs per
  // byte, wrapping on overflow. For seed 0, x starts at 1 and becomes 1103527590, whose bits 16
  // and up give 16838, so the first byte is 198.
  std::uint32_t x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<std::uint8_t>(x >> 16);
  }
  return bytes;
}

void EngineTest::Put(const std::string& windowsPath, const Bytes& bytes) {
  const fs::path p = HostPath(windowsPath);
  // The stream does not create folders, so they are made first; trunc lets a shorter content fully
  // replace a longer file.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void EngineTest::Put(const std::string& windowsPath, const std::string& text) {
  Put(windowsPath, Bytes(text.begin(), text.end()));
}

void EngineTest::MakeFolder(const std::string& windowsPath) { fs::create_directories(HostPath(windowsPath)); }

bool EngineTest::Exists(const std::string& windowsPath) const { return fs::exists(HostPath(windowsPath)); }

Bytes EngineTest::Read(const std::string& windowsPath) const {
  std::ifstream in(HostPath(windowsPath), std::ios::binary);
  // Reads in binary mode; a missing file yields empty Bytes.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Snapshot EngineTest::Take() const {
  Snapshot shot;
  for (const auto& e : fs::recursive_directory_iterator(root_)) {
    // generic_string keeps "/" as the separator in keys; folders get a trailing "/" and no bytes,
    // so an empty folder differs from an empty file.
    const std::string rel = fs::relative(e.path(), root_).generic_string();
    if (e.is_directory()) {
      shot[rel + "/"] = std::nullopt;
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      shot[rel] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return shot;
}

bool EngineTest::RunToEnd(TInstall& engine, int maxSteps, int* steps) {
  int taken = 0;
  while ((engine.State() == TInstall::Installing || engine.State() == TInstall::Undoing) && taken < maxSteps) {
    engine.Tick();
    ++taken;
  }
  if (steps) *steps = taken;
  // The loop also stops at maxSteps, so true means the state really is final, not that the budget
  // ran out.
  return engine.State() != TInstall::Installing && engine.State() != TInstall::Undoing;
}

void EngineTest::RollBackAfterEachStep(TInstall& engine, int installSteps, int lastK, const std::function<void()>& restart,
                                       const std::function<void(int undoSteps)>& check) {
  for (int k = 1; k <= lastK; ++k) {
    SCOPED_TRACE("rollback after step " + std::to_string(k));
    // Restarting before each k makes every rollback begin from a fresh installation, not from the
    // last undo.
    restart();
    for (int i = 0; i < k; ++i) engine.Tick();
    // k at or past installSteps must find InstallDone.
    ASSERT_EQ(engine.State(), k < installSteps ? TInstall::Installing : TInstall::InstallDone);
    engine.Rollback();
    int undoSteps = 0;
    // A rollback that does not end within 1000 steps stops this k here, before check.
    ASSERT_TRUE(RunToEnd(engine, 1000, &undoSteps));
    check(undoSteps);
  }
}

std::string Difference(const Snapshot& before, const Snapshot& after) {
  std::string out;
  // The first pass finds paths gone or changed; the second finds paths only in after. Lines follow
  // map order within each pass.
  for (const auto& [path, bytes] : before) {
    const auto it = after.find(path);
    if (it == after.end()) {
      out += "gone: " + path + "\n";
    } else if (it->second != bytes) {
      out += "changed: " + path + "\n";
    }
  }
  for (const auto& [path, bytes] : after) {
    if (!before.count(path)) out += "new: " + path + "\n";
  }
  return out;
}
