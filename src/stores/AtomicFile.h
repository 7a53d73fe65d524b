#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace orvik {

// How far a replacing write goes before it returns.
enum class Durability {
  // On the disk before the new name is: after a crash the name holds the old or the new file.
  flushed,
  // Left to the system's own flushing: for files that can be rebuilt, such as caches, whose
  // readers check what they read. A crash may leave the name empty or short, never half old.
  unflushed,
};

// Replaces `destination` with `text` through a temporary file beside it and a rename, so that a
// reader sees the old file or the whole new one, never a part. The folder must exist. Any
// thread; concurrent writers each leave a whole file, and the last rename wins.
std::error_code writeFileAtomically(const std::filesystem::path& destination,
                                    const std::string& text, Durability durability);

}  // namespace orvik
