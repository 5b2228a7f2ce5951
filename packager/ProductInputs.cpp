/*
 * Turns a product listing into the writer's inputs. It throws on the listing's first problem and
 * checks each name against the catalogue's rule. It opens each file once to record its size and
 * last-write time, and keeps a function that reopens it. Last, it checks the piece total.
 */
#include "packager/ProductInputs.h"

#include "platform/Platform.h"

std::vector<TProductInput> ProductInputs(const TProductListing& listing, std::uint64_t pieceSize,
                                         std::vector<std::uint64_t>& sizes) {
  if (!listing.problems.empty()) {
    const TProductProblem& p = listing.problems.front();
    throw EStreamError("package" + std::to_string(p.type) + ": " + p.path + ": " + p.message);
  }
  std::vector<TProductInput> inputs;
  sizes.clear();
  for (const std::string& name : listing.names) {
    if (const std::string problem = ProductNameProblem(name); !problem.empty()) {
      throw EStreamError(listing.sourceRoot + name + ": " + problem);
    }
    const std::string path = listing.sourceRoot + name;
    // The lambda holds its own copy of path, so the writer can reopen the file after this loop has
    // moved on.
    auto open = [path] { return Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite); };
    const std::unique_ptr<TStream> file = open();  // one that cannot be read ends the build here
    sizes.push_back(static_cast<std::uint64_t>(file->Size()));
    inputs.push_back({name, sizes.back(), file->LastWriteTime(), open});
  }
  if (const std::string problem = ProductLimitProblem(sizes, pieceSize); !problem.empty()) throw EStreamError(problem);
  return inputs;
}
