/*
 * Loads a data file either from the running program's pack, when one was given, or by reading the
 * whole file from the executable's folder.
 */
#include "settings/DataFiles.h"

#include "pack/uFilePack.h"
#include "platform/Platform.h"

std::unique_ptr<TMemoryStream> TDataFiles::Load(const std::string& name) const {
  if (pack_) return pack_->GetEntryByName(name);
  const std::string path = folder_ + name;
  if (!Platform().FileExists(path)) return nullptr;
  return std::make_unique<TMemoryStream>(ReadWholeFile(path));
}
