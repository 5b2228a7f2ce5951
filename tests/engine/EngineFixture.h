// What the engine tests share: a sandbox machine with a source medium and a target drive, file
// contents that tell their bytes apart, a snapshot of everything on the drives, and stepping helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Install.h"
#include "tests/TestSupport.h"

using Bytes = std::vector<std::uint8_t>;

// size bytes that differ from those of any other seed at almost every position.
Bytes Content(std::size_t size, std::uint32_t seed);

// Every file (with its bytes) and folder (its key ends with "/") below the sandbox, by host path
// relative to the sandbox.
using Snapshot = std::map<std::string, std::optional<Bytes>>;

class EngineTest : public SandboxTest {
 protected:
  // Writes a file at a Windows path of the sandbox, making its folders.
  void Put(const std::string& windowsPath, const Bytes& bytes);
  void Put(const std::string& windowsPath, const std::string& text);
  void MakeFolder(const std::string& windowsPath);
  bool Exists(const std::string& windowsPath) const;
  Bytes Read(const std::string& windowsPath) const;
  Snapshot Take() const;

  // Steps until the state is none of Installing and Undoing; false when that takes more than
  // maxSteps. steps receives the number taken.
  static bool RunToEnd(TInstall& engine, int maxSteps, int* steps = nullptr);

  // For each k from 1 to lastK: restart (which puts the drives back and starts the installation
  // afresh), k steps, a rollback run to its end, then check(undoSteps) on what it left. An
  // installation takes installSteps steps: any k before that must find it still installing, k
  // equal to it finished.
  static void RollBackAfterEachStep(TInstall& engine, int installSteps, int lastK, const std::function<void()>& restart,
                                    const std::function<void(int undoSteps)>& check);
};

// Describes how two snapshots differ, one line per entry; empty when they are equal.
std::string Difference(const Snapshot& before, const Snapshot& after);
