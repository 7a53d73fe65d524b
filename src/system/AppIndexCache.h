#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/AppIndexRecord.h"
#include "system/DesktopEntryScanner.h"
#include "system/ProgramSearch.h"

namespace orvik {

// The index cache: the last scan's record of the desktop entries, kept in one file so that the
// next program to start reads only the entries that changed. It is only ever a shortcut: a file
// that is missing, short, damaged, written by another version or not ours at all is ignored and
// written anew, never trusted.

// The bytes of the cache file for `record`: a header (magic, format version, length, checksum)
// and the record.
std::string encodeAppIndexCache(const AppIndexRecord& record);

// The record `bytes` hold; nothing unless they are exactly what `encodeAppIndexCache` writes
// for this version of Orvik. Checks every length against what is left; any bytes are safe.
std::optional<AppIndexRecord> decodeAppIndexCache(std::string_view bytes);

// The header `encodeAppIndexCache` puts before `body`. A fuzz target uses it to reach the
// decoding of bodies that no checksum would let through.
std::string appIndexCacheHeader(std::string_view body);

// The cache file for the user whose cache folder is `cacheHome` (XDG_CACHE_HOME) and home
// `home`; nothing when neither gives a folder.
std::optional<std::filesystem::path> appIndexCacheFile(const std::string& cacheHome,
                                                       const std::string& home);

// A scan of the desktop entries that starts from the record in `cacheFile` and, when the record
// changed, writes it back atomically (creating the folder). Failures to read or write the cache
// only cost time. Only reads and writes files: any thread; processes may share the file.
DesktopEntryScan scanDesktopEntriesWithCache(const std::filesystem::path& cacheFile,
                                             const std::vector<std::string>& folders,
                                             const std::vector<std::string>& currentDesktops,
                                             const ProgramSearch& programSearch,
                                             const std::vector<std::string>& languages,
                                             std::int64_t settledLimit = settledLimitNow());

}  // namespace orvik
