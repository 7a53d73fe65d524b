#include "system/ProgramSearch.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/TempDir.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Runs the test in `folder` with PATH as it was, and puts both back afterwards.
class ScopedFolderAndPath {
 public:
  explicit ScopedFolderAndPath(const fs::path& folder) : folder_(fs::current_path()) {
    if (const char* path = std::getenv("PATH")) path_ = path;
    fs::current_path(folder);
  }
  ~ScopedFolderAndPath() {
    fs::current_path(folder_);
    if (path_)
      setenv("PATH", path_->c_str(), 1);
    else
      unsetenv("PATH");
  }

 private:
  fs::path folder_;
  std::optional<std::string> path_;
};

// A folder of programs and things that are not: files with and without execute bits, folders,
// links to both, a dangling link and a nested folder, for names found by path and by PATH.
class ProgramSearchTest : public ::testing::Test {
 protected:
  ProgramSearchTest() {
    file("bin/program", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    file("bin/text", fs::perms::owner_read | fs::perms::owner_write);
    file("bin/others-only", fs::perms::owner_read | fs::perms::others_exec);
    file("bin/group-only", fs::perms::owner_read | fs::perms::group_exec);
    fs::create_directories(dir / "bin/folder");
    fs::create_symlink("program", dir / "bin/link");
    fs::create_symlink("folder", dir / "bin/folder-link");
    fs::create_symlink("missing", dir / "bin/dangling");
    file("more/other", fs::perms::owner_all);
    file("more/program", fs::perms::owner_read);
    file("program", fs::perms::owner_all);
    file("here", fs::perms::owner_all);
    // Everyone may enter the folders, for the part of the test run as an ordinary user.
    for (const char* folder : {"", "bin", "more"})
      fs::permissions(dir / folder, fs::perms::all, fs::perm_options::add);
  }

  void file(const std::string& relative, fs::perms perms) {
    fs::permissions(dir.write(relative, "#!/bin/sh\n"), perms);
  }

  TempDir dir;
  ScopedFolderAndPath scope{dir.path()};
};

// Every pairing of these PATH values and names, described where GLib and ours disagree.
std::vector<std::string> disagreements(const fs::path& root) {
  std::string bin = (root / "bin").string();
  std::string more = (root / "more").string();
  const std::vector<std::optional<std::string>> paths = {
      std::nullopt,
      "",
      ":",
      bin,
      bin + ":" + more,
      more + ":" + bin,
      "bin",
      more + "::",
      ":" + more,
      more + "::" + bin,
      "/nowhere:" + bin + "/",
      bin + "/folder",
  };
  const std::vector<std::string> programs = {
      "program",
      "text",
      "others-only",
      "group-only",
      "folder",
      "link",
      "folder-link",
      "dangling",
      "other",
      "here",
      "sh",
      "no-such-program",
      "",
      ".",
      "..",
      "bin/program",
      "./bin/program",
      "bin/text",
      "bin/folder",
      "bin/link",
      "bin/",
      "./program",
      (root / "bin/program").string(),
      (root / "bin/folder").string(),
      "/",
      "more//other",
      std::string("program\0tail", 12),
  };
  std::vector<std::string> found;
  for (const auto& path : paths) {
    if (path)
      setenv("PATH", path->c_str(), 1);
    else
      unsetenv("PATH");
    ProgramSearch search(path);
    for (const auto& program : programs) {
      gchar* glib = g_find_program_in_path(program.c_str());
      bool expected = glib != nullptr;
      g_free(glib);
      if (search.finds(program) != expected)
        found.push_back("PATH=" + path.value_or("(unset)") + " program=" + program);
    }
  }
  return found;
}

TEST_F(ProgramSearchTest, FindsWhatGLibFinds) {
  EXPECT_EQ(disagreements(dir.path()), std::vector<std::string>());
}

// The superuser may execute any file as far as access() is concerned, so the answer differs by
// user: when the test runs as root, an ordinary user's answers are checked too.
TEST_F(ProgramSearchTest, FindsWhatGLibFindsForAnOrdinaryUser) {
  if (::getuid() != 0) GTEST_SKIP() << "covered by the test above";
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe[0]);
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    std::string report;
    for (const auto& line : disagreements(dir.path()))
      report += line + "\n";
    if (::write(pipe[1], report.data(), report.size()) != static_cast<ssize_t>(report.size()))
      ::_exit(3);
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(got));
  ::close(pipe[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(report, "");
}

TEST_F(ProgramSearchTest, LooksInEachFolderOfThePath) {
  std::string bin = (dir / "bin").string();
  std::string more = (dir / "more").string();
  struct Case {
    std::optional<std::string> path;
    std::string program;
    bool found;
  };
  const std::vector<Case> cases = {
      {bin, "program", true},
      {bin, "link", true},
      {bin, "text", false},
      {bin, "folder", false},
      {bin, "folder-link", false},
      {bin, "dangling", false},
      {bin, "other", false},
      {bin + ":" + more, "other", true},
      // An empty element, and "." in the unset PATH, stand for the current folder.
      {bin + ":", "here", true},
      {more + "::" + bin, "here", true},
      {bin, "here", false},
      {std::nullopt, "here", true},
      {std::nullopt, "sh", true},
      {"", "here", true},
      // A name with a slash is never looked up in PATH.
      {"", "bin/program", true},
      {bin, "bin/link", true},
      {bin, "more/other", true},
      {bin, "bin/folder", false},
      {bin, "", false},
  };
  for (const auto& [path, program, found] : cases)
    EXPECT_EQ(ProgramSearch(path).finds(program), found)
        << "PATH=" << path.value_or("(unset)") << " program=" << program;
}

}  // namespace
}  // namespace orvik
