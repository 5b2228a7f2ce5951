/*
 * Finds, opens and budgets the pack inside a file. LocateRegion takes the whole file as the region
 * unless the file ends with a trailer of known magic; in that case the trailer's pack start and
 * its own offset bound the region. OpenPack refuses any region whose problem is set before it
 * builds a TFilePack over start and end. ExpansionRefusal is then asked once per entry with a
 * running total, so the directory alone decides what may be expanded.
 */
#include "tools/packtool/PackRegion.h"

#include <ostream>

#include "platform/Platform.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

Region LocateRegion(const std::string& path) {
  Region region;
  auto file = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
  region.fileSize = file->Size();
  // Without a known trailer the region is the whole file, from 0 to fileSize.
  region.end = region.fileSize;
  region.certificates = pe::ReadCertificateTable(*file);
  if (ReadExeTrailer(*file, region.trailer) && IsKnownMagic(region.trailer.magic)) {
    region.hasTrailer = true;
    region.start = region.trailer.packStart;
    // The pack ends where the trailer begins: a pack start of 40960 and a trailer at 102400 give a
    // 61440-byte region.
    region.end = region.trailer.offset;
    // A bad start is recorded as a problem rather than thrown, and the region is still returned
    // with it.
    if (region.start < 0 || region.start > region.end) {
      region.problem = "the trailer's pack start " + std::to_string(region.start) + " lies outside the file";
    } else if (region.start == region.end) {
      region.problem = "the pack region is empty";
    }
  }
  return region;
}

std::unique_ptr<TFilePack> OpenPack(const std::string& path, const Region& region, std::ostream& err) {
  if (!region.problem.empty()) {
    err << "packtool: " << ShownPath(path) << ": not a pack: " << region.problem << "\n";
    return nullptr;
  }
  auto pack = std::make_unique<TFilePack>(path, PackOpen::Read, region.start, region.end);
  if (pack->OpenFailed) {
    err << "packtool: " << ShownPath(path) << ": not a pack of this kit\n";
    return nullptr;
  }
  return pack;
}

std::string ExpansionRefusal(const TFilePack& pack, int i, std::uint64_t& spent) {
  const TFilePackEntry& entry = pack.Entry(i);
  const std::uint64_t largest = pack.LargestPayload(i);
  // Only a compressed entry can claim more than it stores; a stored entry's payload is its stored
  // bytes.
  if (entry.compressed && entry.payloadSize > largest) {
    return "the directory gives a payload of " + std::to_string(entry.payloadSize) + " bytes; its " +
           std::to_string(entry.storedSize) + " stored bytes expand to at most " + std::to_string(largest) +
           "; not expanded";
  }
  const std::uint64_t size = entry.compressed ? entry.payloadSize : entry.storedSize;
  // Comparing against budget minus spent cannot overflow, because spent grows only when this test
  // passes and so stays within the budget if it starts at zero. For example, with a budget of 1000
  // and 900 spent, a 150-byte entry is refused.
  if (size > pack.PayloadBudget() - spent) {
    return "the payloads add up to more than the pack's " +
           std::to_string(pack.RegionEnd() - pack.RegionStart()) + " bytes can expand to (" +
           std::to_string(pack.PayloadBudget()) + "); not expanded";
  }
  spent += size;
  return std::string();
}

}  // namespace packtool
