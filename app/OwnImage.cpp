/*
 * Opens the running executable once, denying writes, and keeps its path and stream together for
 * later reads.
 */
#include "app/OwnImage.h"

#include "platform/Platform.h"

std::unique_ptr<TOwnImage> TOwnImage::Open() {
  const std::string path = Platform().ExecutablePath();
  // The DenyWrite share holds for the stream's whole life, so the file cannot change while it is
  // read.
  std::shared_ptr<TStream> stream = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
  return std::unique_ptr<TOwnImage>(new TOwnImage(path, std::move(stream)));
}
