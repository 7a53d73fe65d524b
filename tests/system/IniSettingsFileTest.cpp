#include "system/IniSettingsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "linux/SettingsDefaults.h"
#include "support/TempDir.h"
#include "system/FileDefaults.h"

namespace orvik {
namespace {

using testing::TempDir;

std::string describe(const IniValue& value) {
  switch (value.kind) {
    case IniValue::Kind::absent:
      return "absent";
    case IniValue::Kind::unsure:
      return "unsure";
    case IniValue::Kind::text:
      return "text \"" + value.text + "\"";
  }
  return "?";
}

std::string describe(const std::optional<std::string>& value) {
  return value ? "\"" + *value + "\"" : "absent";
}

// Each file gets a path of its own: QSettings keeps what it read per path.
class QtReader {
 public:
  std::optional<std::string> read(const std::string& contents, std::string_view key) {
    const auto file = folder_.write("settings-" + std::to_string(next_++) + ".conf", contents);
    SettingsDefaults defaults(QString::fromStdString(file.string()));
    return defaults.stringValue(key);
  }

 private:
  TempDir folder_;
  int next_ = 0;
};

// Empty when our reading does not contradict Qt's; otherwise what differs.
std::string disagreement(const IniValue& ours, const std::optional<std::string>& qt) {
  const bool agrees = ours.kind == IniValue::Kind::unsure ||
                      (ours.kind == IniValue::Kind::absent && !qt) ||
                      (ours.kind == IniValue::Kind::text && qt == ours.text);
  return agrees ? "" : "ours " + describe(ours) + ", Qt " + describe(qt);
}

struct FileCase {
  const char* name;
  std::string contents;
  std::string key;
  IniValue expected;
};

IniValue text(std::string value) {
  return IniValue::of(std::move(value));
}

// Hand-written files: what we read, and that Qt reads the same wherever we are sure.
TEST(IniSettingsFile, ReadsHandWrittenFilesAsQtDoes) {
  const std::vector<FileCase> cases = {
      {"plain", "[General]\nname=value\n", "name", text("value")},
      {"no header", "name=value", "name", text("value")},
      {"missing key", "[General]\nother=1\n", "name", IniValue::absent()},
      {"keys are case-sensitive", "[General]\nName=1\n", "name", IniValue::absent()},
      {"byte order mark", "\xEF\xBB\xBFname=1\n", "name", text("1")},
      {"blank after a byte order mark", "\xEF\xBB\xBF  name=1\n", "name", IniValue::unsure()},
      {"tab after a byte order mark", "\xEF\xBB\xBF\tname=1\n", "name", IniValue::unsure()},
      {"vertical tab after a byte order mark", "\xEF\xBB\xBF\vname\v=1\n", "\vname\v",
       IniValue::unsure()},
      {"line break after a byte order mark", "\xEF\xBB\xBF\n name=1\n", "name", text("1")},
      {"blank after a byte order mark, then a header", "\xEF\xBB\xBF [Other]\nname=1\n", "name",
       IniValue::absent()},
      {"header in any case", "[gEnErAl]\nname=1\n", "name", text("1")},
      {"header with blanks", "[ General ]junk\nname=1\n", "name", text("1")},
      {"another group", "[Other]\nname=1\n", "name", IniValue::absent()},
      {"group named General", "[%General]\nname=1\n", "name", IniValue::absent()},
      {"group after top level", "name=1\n[Other]\nname=2\n", "name", text("1")},
      {"top level again", "name=1\n[Other]\nname=2\n[General]\nname=3\n[x]\n", "name", text("3")},
      {"last line wins", "name=1\nname=2\n", "name", text("2")},
      {"comment line", "; name=1\nname=2\n;name=3", "name", text("2")},
      {"semicolon ends a line", "name=1;2\n", "name", text("1")},
      {"semicolon in quotes", "name=\"1;2\"\n", "name", text("1;2")},
      {"header inside a comment", "name=1;[Other]\nname=2\n", "name", text("2")},
      {"header after a comment", "name=1;\n[Other]\nname=2\n", "name", text("1")},
      {"quotes span lines", "name=\"a\n[Other]\nb\"\n", "name", text("a\n[Other]\nb")},
      {"continued line", "name=a\\\nb\n", "name", text("ab")},
      {"continued line, CRLF", "name=a\\\r\nb\r\nother=2\r\n", "name", text("ab")},
      {"CR line breaks", "x=0\rname=1\r", "name", text("1")},
      {"line without equals", "name\nname=1\nname\n", "name", text("1")},
      {"key trimmed", "  name \t= 1\n", "name", text("1")},
      {"key escapes", "n%61m%U0065=1\n", "name", text("1")},
      {"key with slash", "a\\b=1\n", "a/b", IniValue::unsure()},
      {"backslash key is a group", "a\\b=1\n", "a", IniValue::absent()},
      {"percent left alone", "%zz=1\n%=2\nx%4=3\n", "%zz", text("1")},
      {"doubtful key escape", "%+4=1\nname=2\n", "name", text("2")},
      {"doubtful key escape last", "name=2\n%+4=1\n", "name", IniValue::unsure()},
      {"non-ASCII key", "n\xC3\xA9=1\nname=2\n", "name", text("2")},
      {"equals in quoted key", "\"name=x\"=1\nname=2\n", "name", text("2")},
      {"key with quotes", "\"x=y\"=1\n", "\"x=y\"", text("1")},
      {"value trimmed", "name=  a b \t\n", "name", text("a b")},
      {"quoted blanks kept", "name=\" a b \"\n", "name", text(" a b ")},
      {"blanks after a quote kept", "name=\"a\" b  \n", "name", text("ab  ")},
      {"empty", "name=\n", "name", text("")},
      {"escapes", "name=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\n", "name",
       text("\a\b\f\n\r\t\v\"?'\\")},
      {"hex escape", "name=\\x41\\x3bz\\xe9\n", "name", text("A;z\xC3\xA9")},
      {"long hex escape wraps", "name=\\x1F600\n", "name", text("\xEF\x98\x80")},
      {"octal escape", "name=\\101\\0\n", "name", text(std::string("A\0", 2))},
      {"escaped blank kept", "name=a\\x20\n", "name", text("a ")},
      {"backslash at end keeps blanks", "name=a  \\", "name", text("a  ")},
      {"unknown escape dropped", "name=a\\qb\n", "name", text("ab")},
      {"list", "name=a, b ,c\n", "name", text("a,b,c")},
      {"quoted comma", "name=\"a,b\"\n", "name", text("a,b")},
      {"list with empty items", "name=,\n", "name", text(",")},
      {"non-ASCII", "name=gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80\n", "name",
       text("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80")},
      {"doubled at", "name=@@x\n", "name", text("@x")},
      {"doubled at in a list", "name=@@x,y\n", "name", text("@x,y")},
      {"string form", "name=@String(a\\0b)\n", "name", text(std::string("a\0b", 3))},
      {"byte array form", "name=@ByteArray(abc)\n", "name", text("abc")},
      {"invalid form", "name=x\nname=@Invalid()\n", "name", IniValue::absent()},
      {"variant form", "name=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)\n", "name", IniValue::unsure()},
      {"rectangle form", "name=@Rect(1 2 3 4)\n", "name", IniValue::unsure()},
      {"typed value in a list", "name=@Rect(1 2 3 4),x\n", "name", IniValue::unsure()},
      {"broken UTF-8", "name=a\xC3(\n", "name", IniValue::unsure()},
      {"lone surrogate", "name=\\xd800\n", "name", IniValue::unsure()},
      {"escaped surrogate pair", "name=\\xd83d\\xde00\n", "name", text("\xF0\x9F\x98\x80")},
      {"non-ASCII lookup key", "name=1\n", "n\xC3\xA9", IniValue::unsure()},
      // A byte order mark past the file's start may be dropped with the key's or the header's
      // decoding; whether it is, is Qt's to say.
      {"byte order mark before a key", "name=1\n\xEF\xBB\xBFname=2\n", "name", IniValue::unsure()},
      {"byte order mark inside a key", "name=1\nna\xEF\xBB\xBFme=2\n", "name", IniValue::unsure()},
      {"byte order mark and non-ASCII key", "name=1\n\xEF\xBB\xBFn\xC3\xA9=2\n", "name", text("1")},
      {"byte order mark in a header", "[\xEF\xBB\xBFGeneral]\nname=1\n", "name",
       IniValue::unsure()},
      {"NUL in a key escape", std::string("naA30=2\nn%61A%U01\0l30=1\n", 24), "naA30",
       IniValue::unsure()},
      // Qt reads the digits up to the NUL as U+0001 and the escape still spans four bytes, so
      // the byte beyond ASCII is swallowed and the key is "1", U+0001, "130".
      {"escape swallowing a byte beyond ASCII",
       std::string("1\x01"
                   "130=2\n1%U01\0\xAE"
                   "130=1\n",
                   21),
       "1\x01"
       "130",
       IniValue::unsure()},
      {"byte order mark in another header", "name=1\n[\xEF\xBB\xBFOther]\nname=2\n", "name",
       text("1")},
  };
  QtReader qt;
  for (const auto& c : cases) {
    const IniValue ours = IniSettingsFile::parse(c.contents).value(c.key);
    EXPECT_EQ(ours, c.expected) << c.name << ": " << describe(ours);
    EXPECT_EQ(disagreement(ours, qt.read(c.contents, c.key)), "") << c.name;
  }
}

// Whatever the Qt program stores for a plain string reads back exactly.
TEST(IniSettingsFile, ReadsBackWhatTheQtProgramWrote) {
  const std::vector<std::string> values = {
      "",
      "plain",
      " leading and trailing ",
      "\t",
      "a,b, c",
      "semi;colon",
      "equals=sign",
      "\"quoted\"",
      "back\\slash\\",
      "@at",
      "@@double",
      "@String(x)",
      "@Invalid()",
      "@ByteArray(x)",
      "line\nbreak\r\n",
      std::string("nul\0after", 9),
      std::string("\0"
                  "1f",
                  3),
      "\x01\x02\x1f"
      "ab\x7f",
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
      "[General]",
      "; comment",
      "%41",
      "nonchar\xEF\xBF\xBF\xEF\xB7\x90",
      "tab\tinside",
  };
  TempDir folder;
  const auto file = folder / "Orvik.conf";
  {
    SettingsDefaults defaults(QString::fromStdString(file.string()));
    for (size_t i = 0; i < values.size(); ++i)
      defaults.setString("key" + std::to_string(i), values[i]);
    defaults.setString("with space", "s");
    defaults.setString("Case", "upper");
    defaults.setString("case", "lower");
  }
  const IniSettingsFile settings = IniSettingsFile::read(file.string());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(settings.value("key" + std::to_string(i)), text(values[i])) << "value " << i << "\n"
                                                                          << TempDir::read(file);
  }
  EXPECT_EQ(settings.value("with space"), text("s"));
  EXPECT_EQ(settings.value("Case"), text("upper"));
  EXPECT_EQ(settings.value("case"), text("lower"));
}

// Small random files made of the characters that mean something to the format: every answer we
// are sure of is Qt's.
TEST(IniSettingsFile, AgreesWithQtOnRandomFiles) {
  // What values are made of, and the rarer characters that split lines, sections and keys.
  const std::vector<std::string> valuePieces = {
      "a",          "b",
      " ",          " ",
      "\t",         "\"",
      "\"",         ",",
      ",",          "\\",
      "\\x",        "\\x4",
      "\\x9",       "\\n",
      "\\0",        "\\\"",
      "\\ ",        "1",
      "f",          "@",
      "@@",         "(",
      ")",          "=",
      "\xC3\xA9",   "\xF0\x9F\x98\x80",
      "@String(",   "@ByteArray(",
      "@Invalid()",
  };
  const std::vector<std::string> noise = {
      "\n",     "\r",           ";",    "[", "]", "General", "%General", "%", "41", "U0061", "\\\n",
      "\\\r\n", "\xEF\xBB\xBF", "\xC3", "=",
  };
  const std::vector<std::string> keys = {"a", "b", "A", "ab"};
  std::mt19937 random(20261216);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  QtReader qt;
  int sure = 0;
  int answers = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string contents;
    const int lines = std::uniform_int_distribution<int>(1, 4)(random);
    for (int line = 0; line < lines; ++line) {
      if (random() % 8 != 0) contents += keys[random() % 2] + "=";
      const int length = std::uniform_int_distribution<int>(0, 7)(random);
      for (int k = 0; k < length; ++k)
        contents += random() % 6 == 0 ? pick(noise) : pick(valuePieces);
      contents += random() % 5 == 0 ? "\r\n" : "\n";
    }
    const IniSettingsFile ours = IniSettingsFile::parse(contents);
    for (const auto& key : keys) {
      const IniValue reading = ours.value(key);
      ++answers;
      if (reading.kind != IniValue::Kind::unsure) ++sure;
      ASSERT_EQ(disagreement(reading, qt.read(contents, key)), "")
          << "round " << round << ", key " << key << ", file:\n"
          << contents;
    }
  }
  // The comparison proves something only if most answers are sure ones.
  EXPECT_GT(sure, answers / 2) << sure << " of " << answers << " sure";
}

TEST(IniSettingsFile, ReadsAFileThatIsMissingOrUnreadableAsEmptyAndDoesNotWaitForAPipe) {
  TempDir folder;
  EXPECT_EQ(IniSettingsFile::read((folder / "missing.conf").string()).value("a"),
            IniValue::absent());
  EXPECT_EQ(IniSettingsFile::read(folder.path().string()).value("a"), IniValue::absent());
  EXPECT_EQ(IniSettingsFile::read(folder.write("empty.conf", "").string()).value("a"),
            IniValue::absent());
  const auto locked = folder.write("locked.conf", "a=1\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  if (::access(locked.c_str(), R_OK) != 0) {
    EXPECT_EQ(IniSettingsFile::read(locked.string()).value("a"), IniValue::absent());
    EXPECT_EQ(SettingsDefaults(QString::fromStdString(locked.string())).stringValue("a"),
              std::nullopt);
  }
  EXPECT_EQ(IniSettingsFile::read(folder.write("ok.conf", "a=1\n").string()).value("a"), text("1"));
  const auto pipe = folder / "pipe.conf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(IniSettingsFile::read(pipe.string()).value("a"), IniValue::unsure());
}

// The command looks for the file where the Qt program keeps it.
TEST(IniSettingsFile, IsFoundWhereTheQtProgramKeepsIt) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> restore =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  for (const char* configHome : {"/tmp/orvik-config-elsewhere", ""}) {
    setenv("XDG_CONFIG_HOME", configHome, 1);
    EXPECT_EQ(FileDefaults::userSettingsFile(RuntimeEnvironment::fromProcess()),
              SettingsDefaults::defaultFile().toStdString())
        << "XDG_CONFIG_HOME=" << configHome;
  }
  if (restore) {
    setenv("XDG_CONFIG_HOME", restore->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace orvik
