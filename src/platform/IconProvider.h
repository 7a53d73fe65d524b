#pragma once

#include <memory>
#include <string>

namespace orvik {

// An icon image. The core only holds and passes it; the user interface knows what is inside.
class IconImage {
 public:
  virtual ~IconImage() = default;
};
using IconHandle = std::shared_ptr<const IconImage>;

// Looks up the icon of an application by its path. Main thread.
class IconProvider {
 public:
  virtual ~IconProvider() = default;
  // Never null: a generic application icon when nothing better is found, also for paths that
  // no longer exist.
  virtual IconHandle iconForPath(const std::string& path) = 0;
};

}  // namespace orvik
