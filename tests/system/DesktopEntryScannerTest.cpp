#include "system/DesktopEntryScanner.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "index/DesktopEntryFile.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

std::string entry(const std::string& name, const std::string& extra = "") {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %U\n" + extra;
}

// Sets the locale variables GLib reads for translations, and puts them back afterwards.
class ScopedMessagesLocale {
 public:
  explicit ScopedMessagesLocale(const char* locale) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
    setenv("LC_MESSAGES", locale, 1);
  }
  ~ScopedMessagesLocale() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
      unsetenv(name);
    for (const auto& [name, value] : saved_)
      setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::map<std::string, std::string> saved_;
};

// A user's applications folder over two system ones, as the data folders stack up.
class DesktopEntryScannerTest : public ::testing::Test {
 protected:
  DesktopEntryScannerTest() {
    folders = {path("home/.local/share/applications"), path("usr/local/share/applications"),
               path("usr/share/applications")};
  }
  std::string path(const std::string& relative) const { return (dir / relative).string(); }
  void write(const std::string& relative, const std::string& contents) {
    dir.write(relative, contents);
  }
  std::map<std::string, AppEntry> scanByID(const std::vector<std::string>& desktops = {"GNOME"}) {
    std::map<std::string, AppEntry> byID;
    for (auto& e : scanDesktopEntries(folders, desktops))
      byID.emplace(e.desktopFileID, e);
    return byID;
  }

  TempDir dir;
  std::vector<std::string> folders;
};

TEST_F(DesktopEntryScannerTest, ReadsShownApplicationsWithTheirIds) {
  write("usr/share/applications/firefox.desktop", entry("Firefox"));
  write("usr/share/applications/kde/konsole.desktop", entry("Konsole"));
  write("usr/share/applications/gnome-only.desktop", entry("Gnome Tool", "OnlyShowIn=GNOME;\n"));
  write("usr/share/applications/kde-only.desktop", entry("Kde Tool", "OnlyShowIn=KDE;\n"));
  write("usr/share/applications/not-gnome.desktop", entry("Elsewhere", "NotShowIn=GNOME;\n"));
  write("usr/share/applications/helper.desktop", entry("Helper", "NoDisplay=true\n"));
  write("usr/share/applications/removed.desktop", entry("Removed", "Hidden=true\n"));
  write("usr/share/applications/absent.desktop",
        entry("Absent", "TryExec=/nonexistent/orvik-test-program\n"));
  write("usr/share/applications/no-program.desktop",
        "[Desktop Entry]\nType=Application\nName=No Program\nExec=/nonexistent/program\n");
  write("usr/share/applications/link.desktop",
        "[Desktop Entry]\nType=Link\nName=Website\nURL=https://example.org\n");
  write("usr/share/applications/README", entry("Not A Desktop File"));

  auto byID = scanByID();

  std::vector<std::string> ids;
  for (const auto& [id, e] : byID)
    ids.push_back(id);
  EXPECT_THAT(
      ids, ::testing::ElementsAre("firefox.desktop", "gnome-only.desktop", "kde-konsole.desktop"));
  EXPECT_EQ(byID.at("kde-konsole.desktop").path,
            path("usr/share/applications/kde/konsole.desktop"));
  EXPECT_EQ(byID.at("firefox.desktop").match, FuzzyText::fold("firefox"));

  auto inKde = scanByID({"KDE"});
  EXPECT_TRUE(inKde.contains("kde-only.desktop"));
  EXPECT_TRUE(inKde.contains("not-gnome.desktop"));
  EXPECT_FALSE(inKde.contains("gnome-only.desktop"));
}

TEST_F(DesktopEntryScannerTest, KeepsWhatTellsTheApplicationsWindowsApart) {
  write("usr/share/applications/code.desktop",
        "[Desktop Entry]\nType=Application\nName=Code\nExec=/bin/true --new-window %F\n"
        "StartupWMClass=Code\n");
  write("usr/share/applications/plain.desktop",
        "[Desktop Entry]\nType=Application\nName=Plain\nExec=true\n");
  // Named alike, so both are shown by their file names: what tells their windows apart stays.
  write("usr/share/applications/a.desktop",
        "[Desktop Entry]\nType=Application\nName=Same\nExec=true\nStartupWMClass=A\n");
  write("usr/share/applications/b.desktop",
        "[Desktop Entry]\nType=Application\nName=Same\nExec=true\nStartupWMClass=B\n");
  auto byID = scanByID();
  EXPECT_EQ(byID.at("code.desktop").windowClass, "Code");
  EXPECT_EQ(byID.at("code.desktop").program, "true");
  EXPECT_EQ(byID.at("plain.desktop").windowClass, "");
  EXPECT_EQ(byID.at("plain.desktop").program, "true");
  EXPECT_EQ(byID.at("a.desktop").name, "a");
  EXPECT_EQ(byID.at("a.desktop").windowClass, "A");
  EXPECT_EQ(byID.at("b.desktop").windowClass, "B");
}

TEST_F(DesktopEntryScannerTest, TheFirstFileForAnIdDecidesEvenWhenItHides) {
  write("home/.local/share/applications/editor.desktop", entry("My Editor"));
  write("usr/share/applications/editor.desktop", entry("Editor"));
  // The user's copy hides the system entry.
  write("home/.local/share/applications/spam.desktop", entry("Spam", "Hidden=true\n"));
  write("usr/share/applications/spam.desktop", entry("Spam"));
  write("usr/local/share/applications/tool.desktop", entry("Local Tool"));
  write("usr/share/applications/tool.desktop", entry("Packaged Tool"));

  auto byID = scanByID();

  ASSERT_EQ(byID.size(), 2u);
  EXPECT_EQ(byID.at("editor.desktop").name, "My Editor");
  EXPECT_EQ(byID.at("editor.desktop").path, path("home/.local/share/applications/editor.desktop"));
  EXPECT_EQ(byID.at("tool.desktop").name, "Local Tool");
}

TEST_F(DesktopEntryScannerTest, BrokenFilesAreSkipped) {
  write("usr/share/applications/good.desktop", entry("Good"));
  write("usr/share/applications/binary.desktop", std::string("\x7f"
                                                             "ELF\0\0\xff\xfe garbage",
                                                             17));
  write("usr/share/applications/no-group.desktop", "Name=Lonely\nExec=true\n");
  write("usr/share/applications/bad-utf8.desktop", entry("Bad \xc3\x28 Name"));
  write("usr/share/applications/unterminated.desktop", "[Desktop Entry\nName=X\n");
  write("usr/share/applications/no-name.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
  write("usr/share/applications/bad-exec.desktop",
        "[Desktop Entry]\nType=Application\nName=Quote\nExec=\"unterminated\n");
  fs::create_directories(dir / "usr/share/applications/folder.desktop");
  fs::create_symlink(dir / "nowhere.desktop", dir / "usr/share/applications/dangling.desktop");
  folders.push_back(path("missing/applications"));

  auto entries = scanDesktopEntries(folders, {});

  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].desktopFileID, "good.desktop");
}

TEST_F(DesktopEntryScannerTest, NamesAreLocalizedToldApartAndSorted) {
  write("usr/share/applications/org.example.Editor.desktop",
        entry("Editor", "Name[de]=Bearbeiter\nName[fr]=Éditeur\n"));
  write("usr/share/applications/org.gnome.Terminal.desktop", entry("Terminal"));
  write("usr/share/applications/xterm.desktop", entry("Terminal"));
  write("usr/share/applications/app10.desktop", entry("App 10"));
  write("usr/share/applications/app2.desktop", entry("app 2"));

  auto names = [&] {
    std::vector<std::string> out;
    for (auto& e : scanDesktopEntries(folders, {}))
      out.push_back(e.name);
    return out;
  };
  {
    ScopedMessagesLocale locale("de_DE.UTF-8");
    EXPECT_THAT(names(), ::testing::ElementsAre("app 2", "App 10", "Bearbeiter",
                                                "org.gnome.Terminal", "xterm"));
  }
  {
    ScopedMessagesLocale locale("fr_FR.UTF-8");
    EXPECT_THAT(names(), ::testing::Contains("Éditeur"));
  }
  {
    ScopedMessagesLocale locale("C");
    EXPECT_THAT(names(), ::testing::Contains("Editor"));
  }
}

TEST(DesktopApplicationFoldersTest, EnvironmentDecidesTheFoldersAndTheSourceScansThem) {
  TempDir dir;
  DesktopEnvironment environment{(dir / "home").string(), "", (dir / "share").string(), "X:Y"};
  dir.write("share/applications/viewer.desktop", entry("Viewer", "OnlyShowIn=Y;\n"));
  dir.write("home/.local/share/applications/mine.desktop", entry("Mine"));

  AppSource source = desktopEntrySource(environment);

  std::vector<std::string> expected = {(dir / "home/.local/share/applications").string(),
                                       (dir / "share/applications").string()};
  EXPECT_EQ(std::vector(source.applicationFolders.begin(), source.applicationFolders.begin() + 2),
            expected);
  auto entries = source.scanApplications();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Mine");
  EXPECT_EQ(entries[1].name, "Viewer");
}

// The desktop entry reader decides as GLib's key-file reader does, which the desktop itself uses:
// whether a file is read at all, and every value the scanner asks for.
TEST(DesktopEntryFileTest, AgreesWithTheDesktopsKeyFileReader) {
  const std::vector<std::string> texts = {
      "[Desktop Entry]\nType=Application\nName=Plain\nExec=true %U\n",
      "  # comment\n\n[Desktop Entry]\r\nType = Application \r\nName=  Spaced  \r\n",
      "[Desktop Entry]  \t\nName=A\n[Other]\nName=B\n[Desktop Entry]\nIcon=merged\n",
      "[Desktop Entry]\nName=First\nName=Second\n",
      "[Desktop Entry]\nName=Tab\\there\\sand\\nnew\\rline\\\\slash\n",
      "[Desktop Entry]\nName=Bad \\q escape\nExec=trailing\\\nIcon=ok\n",
      "[Desktop Entry]\nName=semi\\;colon\n",
      "[Desktop Entry]\nOnlyShowIn=GNOME;KDE\\;X;;Unity;\nNotShowIn=;\n",
      "[Desktop Entry]\nOnlyShowIn=bad\\qescape;GNOME;\nNotShowIn=\xff;\n",
      "[Desktop Entry]\nHidden=true  \nNoDisplay=1\n",
      "[Desktop Entry]\nHidden=True\nNoDisplay=yes\n",
      "[Desktop Entry]\nHidden=t\nNoDisplay=\n",
      "[Desktop Entry]\nName=\vvertical tab\nHidden=true\v\n",
      "[Desktop Entry]\nName[d\x8e]=continuation\nName[\x98x]=lone\n",
      "[Desktop Entry]\nName[sr@\xd0\x9b]=letter\nName=Base\n",
      "[Desktop Entry]\nName=Bad \xc3\x28 UTF-8\nName[de]=Gut\nName[fr]=\xff\n",
      "[Desktop Entry]\nName=Base\nName[de]=Deutsch\nName[de_DE]=Deutschland\n"
      "Name[de_DE@euro]=Euro\nName[fr]=Fran\xc3\xa7"
      "ais\n",
      "[Desktop Entry]\nName=Empty translation\nName[de]=\n",
      "Name=Before any group\n[Desktop Entry]\n",
      "[Desktop Entry\nName=X\n",
      "[]\nName=X\n",
      "[Desk\ttop]\nName=X\n",
      "[Desktop Entry] trailing\nName=X\n",
      "[Desktop Entry]\n=value\n",
      "[Desktop Entry]\nno equals sign\n",
      "[Desktop Entry]\n Name=leading space is trimmed\n",
      "[Desktop Entry]\nName =trailing space in key\n",
      "[Desktop Entry]\nName [de]=space before locale\n",
      "[Desktop Entry]\nName[de=unclosed\n",
      "[Desktop Entry]\nName[de]x=after locale\n",
      "[Desktop Entry]\nName]=bracket\n",
      "[Desktop Entry]\nName[d e]=space in locale\n",
      "[Desktop Entry]\nName[sr@latin]=Latinica\nName=Base\n",
      "[Desktop Entry]\nKey With Spaces=ok\nName=Spaces\n",
      "[Desktop Entry]\nEncoding=UTF-8\nName=Declared\n",
      "[Desktop Entry]\nEncoding=Legacy-Mixed\nName=Legacy\n",
      "[Other]\nName=O\n[Desktop Entry]\nEncoding=Legacy-Mixed\nName=Later group\n",
      "[Desktop Entry]\nType=Application\nName=No newline at end",
      std::string("\x7f"
                  "ELF\0\0\xff\xfe garbage",
                  17),
      "",
      "\n\n# only comments\n",
  };
  ScopedMessagesLocale locale("de_DE.UTF-8@euro");
  std::vector<std::string> languages;
  for (const gchar* const* name = g_get_language_names(); *name; ++name)
    languages.emplace_back(*name);

  auto glibString = [](GKeyFile* file, const char* key) -> std::optional<std::string> {
    gchar* value = g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
    if (!value) return std::nullopt;
    std::string text(value);
    g_free(value);
    return text;
  };
  auto glibList = [](GKeyFile* file, const char* key) {
    std::vector<std::string> items;
    gchar** values =
        g_key_file_get_string_list(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr, nullptr);
    for (gchar** value = values; value && *value; ++value)
      items.emplace_back(*value);
    g_strfreev(values);
    return items;
  };

  // Stricter on purpose: a NUL byte, which no text file holds, refuses the whole file.
  EXPECT_FALSE(DesktopEntryFile::parse(std::string("[Desktop Entry]\nName=Nul\0after\n", 31)));

  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    GKeyFile* keyFile = g_key_file_new();
    bool loaded =
        g_key_file_load_from_data(keyFile, text.data(), text.size(), G_KEY_FILE_NONE, nullptr);
    auto file = DesktopEntryFile::parse(text);
    EXPECT_EQ(file.has_value(), loaded);
    if (file && loaded) {
      for (const char* key : {"Type", "Name", "Exec", "TryExec", "Icon"})
        EXPECT_EQ(file->string(key), glibString(keyFile, key)) << key;
      for (const char* key : {"Hidden", "NoDisplay"})
        EXPECT_EQ(file->boolean(key),
                  g_key_file_get_boolean(keyFile, G_KEY_FILE_DESKTOP_GROUP, key, nullptr) != 0)
            << key;
      for (const char* key : {"OnlyShowIn", "NotShowIn"})
        EXPECT_EQ(file->stringList(key), glibList(keyFile, key)) << key;
      gchar* name =
          g_key_file_get_locale_string(keyFile, G_KEY_FILE_DESKTOP_GROUP, "Name", nullptr, nullptr);
      EXPECT_EQ(file->localeString("Name", languages),
                name ? std::optional<std::string>(name) : std::nullopt);
      g_free(name);
    }
    g_key_file_free(keyFile);
  }
}

}  // namespace
}  // namespace orvik
