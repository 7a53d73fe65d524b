// The settings file is the user's to edit, so its bytes are anything: reading it never crashes,
// and where Orvik's reader answers (text or absent), the Qt program reads the same for that key.
// "Unsure" is the reader's documented way of not answering, so it agrees with anything Qt says.
#include <unistd.h>

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "linux/SettingsDefaults.h"
#include "system/IniSettingsFile.h"

namespace {

namespace fs = std::filesystem;
using orvik::IniValue;

// QSettings keeps what it read per path, so each input gets a path of its own.
fs::path freshFile() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "ini-settings-fuzzer-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    });
    return true;
  }();
  (void)removedAtExit;
  static unsigned long next = 0;
  return folder / ("settings-" + std::to_string(next++) + ".conf");
}

void ensureApplication() {
  static int argc = 1;
  static char name[] = "ini_settings_fuzzer";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

bool isPlainAsciiKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '/' || c == '\0') return false;
  return true;
}

// Keys worth asking about: those Qt lists at the top level, the text before each '=' as the
// bytes spell it, and a few fixed ones.
std::set<std::string> candidateKeys(std::string_view contents, const QStringList& qtKeys) {
  std::set<std::string> keys = {"name", "a", "x", "key"};
  for (const QString& key : qtKeys)
    keys.insert(key.toStdString());
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find_first_of("\n\r", start);
    if (end == std::string_view::npos) end = contents.size();
    const std::string_view line = contents.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      std::string_view key = line.substr(0, equals);
      while (!key.empty() && (key.front() == ' ' || key.front() == '\t'))
        key.remove_prefix(1);
      while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
        key.remove_suffix(1);
      keys.insert(std::string(key));
    }
    start = end + 1;
  }
  std::erase_if(keys, [](const std::string& key) { return !isPlainAsciiKey(key); });
  return keys;
}

std::string shown(const std::optional<std::string>& value) {
  return value ? "\"" + *value + "\"" : "absent";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ensureApplication();
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  const orvik::IniSettingsFile ours = orvik::IniSettingsFile::parse(contents);

  const fs::path path = freshFile();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  QStringList qtKeys;
  {
    QSettings listing(QString::fromStdString(path.string()), QSettings::IniFormat);
    qtKeys = listing.childKeys();
  }
  orvik::SettingsDefaults qt(QString::fromStdString(path.string()));
  for (const std::string& key : candidateKeys(contents, qtKeys)) {
    const IniValue value = ours.value(key);
    if (value.kind == IniValue::Kind::unsure) continue;
    const std::optional<std::string> theirs = qt.stringValue(key);
    const bool agrees = value.kind == IniValue::Kind::absent ? !theirs : theirs == value.text;
    if (!agrees) {
      std::fprintf(
          stderr, "ini_settings_fuzzer: key \"%s\": ours %s, Qt %s\n", key.c_str(),
          value.kind == IniValue::Kind::absent ? "absent" : ("\"" + value.text + "\"").c_str(),
          shown(theirs).c_str());
      std::abort();
    }
  }
  std::error_code ignored;
  fs::remove(path, ignored);
  return 0;
}
