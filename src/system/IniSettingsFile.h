#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "system/IniText.h"

namespace orvik {

// The top-level settings of an INI file written by Qt's QSettings, read without Qt. A value read
// as text is exactly what the Qt program reads for that key (a list joined with ','); where that
// is not certain, the answer is `unsure` and the caller should ask the Qt program. Read-only
// value; any thread.
class IniSettingsFile {
 public:
  // The settings in `contents`, the file's bytes.
  static IniSettingsFile parse(std::string_view contents);
  // The file at `path`. A missing, unreadable or empty file has no settings, as for Qt; a file
  // that is not a plain file, or that opens but cannot be read through, answers `unsure` for
  // every key.
  static IniSettingsFile read(const std::string& path);
  // A file that answers `unsure` for every key.
  static IniSettingsFile unknown();

  // The top-level setting `key`, the last of its lines deciding. Keys are case-sensitive. A key
  // that is empty, not ASCII or holds '/' (a group) is `unsure`.
  IniValue value(std::string_view key) const;

 private:
  struct Entry {
    IniKey key;
    size_t valueStart = 0;  // the raw value's place in `contents_`
    size_t valueLength = 0;
  };

  std::string contents_;
  std::vector<Entry> entries_;  // the top-level lines with an '=', in file order
  bool unknown_ = false;
};

}  // namespace orvik
