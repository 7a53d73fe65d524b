#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "linux/HyprlandOpenWindows.h"
#include "linux/HyprlandReplies.h"
#include "linux/KWinScripts.h"
#include "linux/SwayIpc.h"
#include "linux/WaylandOpenWindows.h"
#include "support/Eventually.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using testing::eventually;

// The sample answers contain this number as the pid of the program's own window; in kSwayTree and
// the KWin list it is written out, so the two must change together.
constexpr std::int64_t kOwnPid = 4242;

// Keeps the order of the windows, so comparing titles also checks the sorting.
std::vector<std::string> titles(const std::vector<OpenWindow>& windows) {
  std::vector<std::string> out;
  for (const auto& window : windows)
    out.push_back(window.title);
  return out;
}

// --- sway ------------------------------------------------------------------------------------

// A tree as sway 1.7 prints it, cut to what matters: two workspaces on one output, the second
// focused; on the first a tiled Wayland view, a split holding an Xwayland view and Orvik's own
// palette, and a floating view focused last there; a scratchpad view.
constexpr const char* kSwayTree = R"({
  "id": 1, "type": "root", "name": "root", "focus": [3, 2],
  "nodes": [
    {"id": 2, "type": "output", "name": "__i3", "focus": [20], "nodes": [
      {"id": 20, "type": "workspace", "name": "__i3_scratch", "focus": [21], "nodes": [],
       "floating_nodes": [
         {"id": 21, "type": "floating_con", "name": "Notes", "pid": 900, "app_id": "notes",
          "nodes": [], "floating_nodes": [], "focus": []}]}]},
    {"id": 3, "type": "output", "name": "HEADLESS-1", "focus": [5, 4], "nodes": [
      {"id": 4, "type": "workspace", "name": "1", "focus": [12, 10, 11], "nodes": [
        {"id": 10, "type": "con", "name": "Editor", "pid": 100, "app_id": "org.example.Editor",
         "nodes": [], "floating_nodes": [], "focus": []},
        {"id": 11, "type": "con", "name": null, "layout": "splitv", "focus": [15, 14], "nodes": [
          {"id": 14, "type": "con", "name": "xlogo", "pid": 200, "app_id": null,
           "window_properties": {"class": "XLogo", "instance": "xlogo"},
           "nodes": [], "floating_nodes": [], "focus": []},
          {"id": 15, "type": "con", "name": "Orvik", "pid": 4242, "app_id": "org.orvik.Orvik",
           "nodes": [], "floating_nodes": [], "focus": []}],
         "floating_nodes": []}],
       "floating_nodes": [
        {"id": 12, "type": "floating_con", "name": "Calculator", "pid": 300,
         "app_id": "org.example.Calculator", "nodes": [], "floating_nodes": [], "focus": []}]},
      {"id": 5, "type": "workspace", "name": "mail", "focus": [16], "nodes": [
        {"id": 16, "type": "con", "name": "Inbox", "pid": 400, "app_id": "org.example.Mail",
         "nodes": [], "floating_nodes": [], "focus": []}],
       "floating_nodes": []}]}]
})";

TEST(SwayTreeTest, ListsViewsMostRecentlyFocusedFirstWithoutOrviksOwn) {
  // The order comes from following each "focus" list, not the order of "nodes". The root puts
  // output 3 before 2; output 3 puts workspace 5 (Inbox) before 4; there 12, 10 and 11 give
  // Calculator, Editor and the split. The split names 15 first, which is dropped by its pid, then
  // 14, xlogo. Notes on output 2 comes last.
  auto windows = swayWindowsFromTree(kSwayTree, kOwnPid);
  ASSERT_TRUE(windows);
  EXPECT_EQ(titles(*windows),
            (std::vector<std::string>{"Inbox", "Calculator", "Editor", "xlogo", "Notes"}));
  // The window's fields are handle, title, application, instance, pid and workspace. A native
  // Wayland view has an app_id and no instance, so the fourth is empty.
  EXPECT_EQ(windows->front(), (OpenWindow{"16", "Inbox", "org.example.Mail", "", 400, "mail"}));
  // An Xwayland view is named by its WM_CLASS.
  EXPECT_EQ((*windows)[3], (OpenWindow{"14", "xlogo", "XLogo", "xlogo", 200, "1"}));
  // The tree calls this workspace "__i3_scratch"; the list shows a readable name instead.
  EXPECT_EQ(windows->back().workspace, "scratchpad");
}

TEST(SwayTreeTest, AnswersThatAreNoTreeListNothing) {
  // Valid JSON is not enough: an array, null or an object that is no tree gives no result at all,
  // rather than an empty list.
  for (const char* answer : {"", "not json", "[]", R"({"success": true})", "null"})
    EXPECT_FALSE(swayWindowsFromTree(answer, kOwnPid)) << answer;
  // Values of the wrong type are skipped, not trusted.
  auto windows = swayWindowsFromTree(
      R"({"type": "root", "focus": "x", "nodes": [{"type": "con", "id": "7", "pid": 1},
          {"type": "con", "id": 8, "pid": 2, "name": 5, "app_id": ["a"]},
          {"type": "con", "id": -4, "pid": 3}, {"type": "con", "id": 1000000000000000000, "pid": 4}]})",
      kOwnPid);
  // Of four views one is left. Id "7" is text, -4 is negative and the last has 19 digits, so these
  // go; view 8 stays, with its numeric name and its array app_id read as empty.
  ASSERT_TRUE(windows);
  // An id no focus command can name is no window Orvik could switch to.
  EXPECT_EQ(*windows, (std::vector<OpenWindow>{{"8", "", "", "", 2, ""}}));
}

TEST(SwayIpcTest, MessagesAreFramedAndRepliesMeasured) {
  const std::string request = swayRequest(SwayMessage::runCommand, "[con_id=7] focus");
  // The header takes 14 bytes: 6 for "i3-ipc", 4 for the payload length and 4 for the message
  // type. The command text adds 16.
  ASSERT_EQ(request.size(), 14u + 16u);
  EXPECT_EQ(request.substr(0, 6), "i3-ipc");
  // The length 16 is 0x10, least significant byte first, followed by type 0 for running a command.
  // The explicit size 8 is needed because the literal contains NUL bytes.
  EXPECT_EQ(request.substr(6, 8), std::string("\x10\0\0\0\0\0\0\0", 8));
  // Requests and replies share one frame format, so the request can serve as its own reply here:
  // 14 + 16 = 30 bytes in all.
  EXPECT_EQ(swayReplyLength(request), request.size());
  EXPECT_EQ(swayReplyPayload(request), "[con_id=7] focus");
  // Thirteen bytes are one short of a header, so the length cannot be known yet. The next text is
  // long enough and fails on its first bytes instead.
  EXPECT_EQ(swayReplyLength(request.substr(0, 13)), std::nullopt);
  EXPECT_EQ(swayReplyLength("not-ipc at all, long enough"), std::nullopt);
}

TEST(SwayIpcTest, OnlyContainerIdsBecomeFocusCommands) {
  EXPECT_EQ(swayFocusCommand("42"), "[con_id=42] focus");
  // The handle is placed inside a command string, where a bracket or semicolon would start another
  // command. That is why plain digits alone are accepted, and why a number of 22 digits is refused
  // as well.
  for (const char* handle :
       {"", "0x1f", "42] kill; [con_id=1", "42; exec xterm", "-1", "1234567890123456789012"})
    EXPECT_EQ(swayFocusCommand(handle), std::nullopt) << handle;
}

TEST(SwayIpcTest, CommandResultsAreBelievedOnlyWhenEverySucceeded) {
  struct Case {
    const char* answer;
    bool succeeded;
    const char* error;
  } cases[] = {
      {R"([{"success": true}])", true, ""},
      {R"([{"success": false, "parse_error": false, "error": "No matching node."}])", false,
       "No matching node."},
      {R"([{"success": true}, {"success": false}])", false, "sway refused the command"},
      {R"([])", false, "sway's answer is not a command result"},
      {R"({"success": true})", false, "sway's answer is not a command result"},
      {R"([{"success": "true"}])", false, "sway's answer is not a command result"},
  };
  for (const Case& c : cases) {
    SwayCommandResult result = swayCommandResult(c.answer);
    EXPECT_EQ(result.succeeded, c.succeeded) << c.answer;
    EXPECT_EQ(result.error, c.error) << c.answer;
  }
}

// --- Hyprland ----------------------------------------------------------------------------------

// One client as Hyprland's "j/clients" prints it.
std::string hyprlandClient(const std::string& address, const std::string& title,
                           const std::string& appClass, int pid, const std::string& workspace,
                           int focusHistoryId, bool mapped = true) {
  // The raw string is closed and reopened around each value, and the values go in unescaped, so
  // titles and classes must not contain quotes or backslashes.
  return R"({
    "address": ")" +
         address + R"(",
    "mapped": )" +
         (mapped ? "true" : "false") + R"(,
    "hidden": false,
    "at": [10, 40],
    "size": [800, 600],
    "workspace": {
        "id": 2,
        "name": ")" +
         workspace + R"("
    },
    "floating": false,
    "monitor": 0,
    "class": ")" +
         appClass + R"(",
    "title": ")" +
         title + R"(",
    "initialClass": ")" +
         appClass + R"(",
    "initialTitle": ")" +
         title + R"(",
    "pid": )" +
         std::to_string(pid) + R"(,
    "xwayland": false,
    "pinned": false,
    "fullscreen": 0,
    "fullscreenClient": 0,
    "grouped": [],
    "tags": [],
    "swallowing": "0x0",
    "focusHistoryID": )" +
         std::to_string(focusHistoryId) + R"(,
    "inhibitingIdle": false
})";
}

// The array order differs from the focus order, so a list that was merely copied would fail. A
// lower focusHistoryID means more recent focus, and -1 belongs to the window that was never
// focused.
const std::string kHyprlandClients =
    "[" + hyprlandClient("0x55d0c0a1b2c0", "Editor", "org.example.Editor", 100, "1", 2) + "," +
    hyprlandClient("0x55d0c0a1b3d0", "Orvik", "org.orvik.Orvik", kOwnPid, "1", 0) + "," +
    hyprlandClient("0x55d0c0a1b4e0", "Never focused", "org.example.New", 300, "3", -1) + "," +
    hyprlandClient("0x55d0c0a1b5f0", "Inbox", "org.example.Mail", 400, "mail", 1) + "," +
    hyprlandClient("0x55d0c0a1b600", "Closing", "org.example.Gone", 500, "1", 3, false) + "]";

// Hyprland's request socket as its sources describe it: it reads one request, writes the
// answer and closes the connection.
class StandInHyprland {
 public:
  // Listening starts in the constructor, but connections are handled only when events run, so a
  // test can fill in the answers afterwards.
  explicit StandInHyprland(const QString& path) {
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
      // One signal may stand for several waiting connections, so the loop takes them until none is
      // left.
      while (QLocalSocket* connection = server_.nextPendingConnection()) {
        QObject::connect(connection, &QLocalSocket::readyRead, [this, connection] {
          const std::string request = connection->readAll().toStdString();
          requests.push_back(request);
          // The whole request text is the key; a request that differs in a single character gets
          // "unknown request".
          auto answer = answers.find(request);
          connection->write(answer != answers.end() ? QByteArray::fromStdString(answer->second)
                                                    : QByteArray("unknown request"));
          // Closing is what marks the end of the answer for the client. Qt sends the data still
          // waiting to be written before it disconnects.
          connection->disconnectFromServer();
        });
        // The socket is still emitting its signal at this point, so its deletion is put off until
        // control returns to the event loop.
        QObject::connect(connection, &QLocalSocket::disconnected, connection,
                         &QObject::deleteLater);
      }
    });
    listening = server_.listen(path);
  }

  // Has to be checked before use: if listening failed, the client would report a missing socket
  // and hide the real cause.
  bool listening = false;
  std::map<std::string, std::string> answers;
  // In order of arrival, unknown requests included, so tests can also show that something was not
  // sent.
  std::vector<std::string> requests;

 private:
  QLocalServer server_;
};

TEST(HyprlandClientsTest, MappedWindowsByFocusHistoryWithoutOrviksOwn) {
  auto windows = hyprlandWindowsFromClients(kHyprlandClients, kOwnPid);
  ASSERT_TRUE(windows);
  // Inbox has history number 1 and Editor 2; the window with -1 goes to the end instead of sorting
  // before them. Number 0 is dropped by its pid, and "Closing" because it is not mapped.
  EXPECT_EQ(titles(*windows), (std::vector<std::string>{"Inbox", "Editor", "Never focused"}));
  EXPECT_EQ(windows->front(),
            (OpenWindow{"0x55d0c0a1b5f0", "Inbox", "org.example.Mail", "", 400, "mail"}));
  EXPECT_FALSE(hyprlandWindowsFromClients("unknown request", kOwnPid));
  EXPECT_FALSE(hyprlandWindowsFromClients(R"({"address": "0x1"})", kOwnPid));
}

TEST(HyprlandClientsTest, OnlyAddressesBecomeFocusRequests) {
  EXPECT_EQ(hyprlandFocusRequest("0x55d0c0a1b5f0"), "dispatch focuswindow address:0x55d0c0a1b5f0");
  // "0x" has no digits, a bare number lacks the prefix, and the last one has more digits than the
  // sixteen a 64-bit address can need. The others would bring in a second command or a different
  // kind of window selector.
  for (const char* handle :
       {"", "0x", "55d0c0a1b5f0", "0x1 ; dispatch exit", "title:Inbox", "0x55d0c0a1b5f0000000000"})
    EXPECT_EQ(hyprlandFocusRequest(handle), std::nullopt) << handle;
}

struct HyprlandOpenWindowsTest : ::testing::Test {
  orvik::testing::TempDir dir;
  // Just a path: unless a test puts a server there, connecting to it fails.
  QString runtimeSocket = QString::fromStdString((dir / "hypr.sock").string());
  orvik::testing::RecordingLog log;

  // Returns nothing if no answer came in time, so callers can tell silence from an empty list.
  std::optional<std::vector<OpenWindow>> list(OpenWindows& windows) {
    std::optional<std::vector<OpenWindow>> listed;
    windows.listWindows([&](std::vector<OpenWindow> answer) { listed = std::move(answer); });
    // Callers may rely on the answer arriving after listWindows() has returned, never during the
    // call.
    EXPECT_FALSE(listed) << "answered inside the call";
    EXPECT_TRUE(eventually([&] { return listed.has_value(); }));
    return listed;
  }
  std::optional<std::pair<bool, std::string>> focus(OpenWindows& windows,
                                                    const OpenWindow& window) {
    std::optional<std::pair<bool, std::string>> focused;
    windows.focusWindow(window, [&](bool confirmed, std::string detail) {
      // The flag says whether the focus was confirmed; the text gives the reason when it was not.
      focused.emplace(confirmed, std::move(detail));
    });
    EXPECT_TRUE(eventually([&] { return focused.has_value(); }));
    return focused;
  }
  // Looks for a part of a message, since the log text may continue with details such as the
  // system's error.
  bool logged(const std::string& part) {
    for (const auto& message : log.messages())
      if (message.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(HyprlandOpenWindowsTest, ListsAndFocusesOverTheSocket) {
  StandInHyprland hyprland(runtimeSocket);
  ASSERT_TRUE(hyprland.listening);
  hyprland.answers["j/clients"] = kHyprlandClients;
  hyprland.answers["dispatch focuswindow address:0x55d0c0a1b2c0"] = "ok";
  // The socket of older releases is tried only when the newer one is missing.
  HyprlandOpenWindows windows(log, {runtimeSocket, "/nonexistent/.socket.sock"}, kOwnPid);

  auto listed = list(windows);
  ASSERT_TRUE(listed);
  EXPECT_EQ(titles(*listed), (std::vector<std::string>{"Inbox", "Editor", "Never focused"}));
  // Index 1 is Editor, whose address ends in b2c0. That is the address in the prepared "ok"
  // answer, so a request for another window would be refused.
  EXPECT_EQ(focus(windows, (*listed)[1]), std::make_pair(true, std::string()));
  EXPECT_EQ(hyprland.requests,
            (std::vector<std::string>{"j/clients", "dispatch focuswindow address:0x55d0c0a1b2c0"}));
}

TEST_F(HyprlandOpenWindowsTest, FallsBackToTheOlderSocketPlace) {
  QString olderSocket = QString::fromStdString((dir / "older.sock").string());
  StandInHyprland hyprland(olderSocket);
  hyprland.answers["j/clients"] = "[]";
  // Nobody listens at the first path, so the second one is used. The places are tried in the order
  // given.
  HyprlandOpenWindows windows(log, {runtimeSocket, olderSocket}, kOwnPid);
  // An absent result is not equal to an empty vector, so this demands an answer that lists
  // nothing.
  EXPECT_EQ(list(windows), std::vector<OpenWindow>{});
  EXPECT_EQ(hyprland.requests, std::vector<std::string>{"j/clients"});
}

TEST_F(HyprlandOpenWindowsTest, ARefusedFocusIsNotConfirmedAndSaysWhy) {
  StandInHyprland hyprland(runtimeSocket);
  hyprland.answers["dispatch focuswindow address:0x1"] = "No such window found";
  HyprlandOpenWindows windows(log, {runtimeSocket}, kOwnPid);
  // Any answer other than the "ok" of the successful case has to count as a refusal; here its text
  // becomes the reason, unchanged.
  EXPECT_EQ(focus(windows, {"0x1", "Gone", "x", "", 1, "1"}),
            std::make_pair(false, std::string("No such window found")));
  EXPECT_TRUE(logged("Hyprland did not focus \"Gone\": No such window found"));
  // A handle that is no address never reaches Hyprland.
  auto refused = focus(windows, {"0x1 ; dispatch exit", "Evil", "x", "", 1, "1"});
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->first);
  // The one request is the earlier refused focus, so the malformed handle was stopped before
  // anything was sent.
  EXPECT_EQ(hyprland.requests.size(), 1u);
}

TEST_F(HyprlandOpenWindowsTest, AMalformedAnswerListsNothingAndIsLogged) {
  StandInHyprland hyprland(runtimeSocket);
  // The JSON breaks off inside the object, as a cut-off answer would. The window already begun
  // must not be listed.
  hyprland.answers["j/clients"] = R"([{"address": "0x1", "title": )";
  HyprlandOpenWindows windows(log, {runtimeSocket}, kOwnPid);
  EXPECT_EQ(list(windows), std::vector<OpenWindow>{});
  EXPECT_TRUE(logged("Hyprland's window list could not be read"));
}

TEST_F(HyprlandOpenWindowsTest, AMissingSocketListsNothingAndFocusesNothing) {
  HyprlandOpenWindows windows(log, {runtimeSocket}, kOwnPid);
  // The callback has to come on a failed connection too, or a caller would wait for the list
  // forever.
  EXPECT_EQ(list(windows), std::vector<OpenWindow>{});
  EXPECT_TRUE(logged("Hyprland did not list its windows"));
  auto focused = focus(windows, {"0x1", "Editor", "x", "", 1, "1"});
  ASSERT_TRUE(focused);
  EXPECT_FALSE(focused->first);
  // A caller can show the reason, so a failed connection must supply one as well.
  EXPECT_FALSE(focused->second.empty());
}

TEST_F(HyprlandOpenWindowsTest, AHyprlandThatNeverAnswersEndsTheWait) {
  // Accepts the connection and says nothing.
  QLocalServer silent;
  // The system completes the connection as soon as the server listens, so the client sees a
  // success and then silence. Only a time limit of its own can end that wait.
  ASSERT_TRUE(silent.listen(runtimeSocket));
  HyprlandOpenWindows windows(log, {runtimeSocket}, kOwnPid);
  EXPECT_EQ(list(windows), std::vector<OpenWindow>{});
  EXPECT_TRUE(logged("no answer within"));
}

// --- KWin --------------------------------------------------------------------------------------

TEST(KWinScriptsTest, OnlyInternalIdsReachAFocusScript) {
  // Tells the script where to send its answer; ":1.7" has the form of a unique D-Bus name, and the
  // next two are an object path and an interface.
  const KWinAnswerAddress address{":1.7", "/org/orvik/Orvik/KWinWindows/1",
                                  "org.orvik.Orvik.KWinWindows", "orvik_windows_1_ab"};
  auto script = kwinFocusScript(address, "{6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}", 4242);
  ASSERT_TRUE(script);
  // The handle must appear as a complete quoted string, because it becomes part of the script's
  // source code.
  EXPECT_NE(script->find(R"("{6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}")"), std::string::npos);
  // A quote inside the handle would end that string, and the rest would run as code. So the whole
  // text has to be an id in braces: a missing closing brace is refused, and so is anything after
  // it.
  for (const char* handle : {"", "{6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9", "\"); quit(); (\"",
                             "{6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}\"+x+\""})
    EXPECT_EQ(kwinFocusScript(address, handle, 4242), std::nullopt) << handle;
}

TEST(KWinScriptsTest, ListAnswersAreCheckedAndOrviksOwnLeftOut) {
  auto windows = kwinWindowsFromList(
      R"([{"handle": "{6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}", "title": "xlogo",
           "appClass": "xlogo", "pid": 200, "workspace": "Desktop 2"},
          {"handle": "{00000000-0000-0000-0000-000000000001}", "title": "Orvik",
           "appClass": "org.orvik.Orvik", "pid": 4242, "workspace": ""},
          {"handle": "not an id", "title": "Odd", "pid": 1}])",
      kOwnPid);
  // One of three entries remains: the second has the program's own pid and the third a handle that
  // is no id. The bad entry is skipped without spoiling the rest of the list.
  ASSERT_TRUE(windows);
  EXPECT_EQ(*windows, (std::vector<OpenWindow>{{"{6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}", "xlogo",
                                                "xlogo", "", 200, "Desktop 2"}}));
  EXPECT_FALSE(kwinWindowsFromList("{}", kOwnPid));
}

// --- Choosing the compositor -------------------------------------------------------------------

TEST(WaylandCompositorTest, ChosenFromTheSessionsEnvironment) {
  struct Case {
    const char* name;
    const char* waylandDisplay;
    const char* swaySocket;
    const char* hyprlandInstance;
    const char* currentDesktop;
    WaylandCompositor expected;
  } cases[] = {
      {"sway", "wayland-1", "/run/user/1000/sway-ipc.1000.1.sock", "", "sway",
       WaylandCompositor::sway},
      {"Hyprland", "wayland-1", "", "abc_1_2", "Hyprland", WaylandCompositor::hyprland},
      {"Plasma on Wayland", "wayland-0", "", "", "KDE", WaylandCompositor::kwin},
      {"Plasma, desktop list", "wayland-0", "", "", "X-Custom:KDE", WaylandCompositor::kwin},
      {"Plasma on X11", "", "", "", "KDE", WaylandCompositor::none},
      {"GNOME on Wayland", "wayland-0", "", "", "ubuntu:GNOME", WaylandCompositor::none},
      {"a name that only contains KDE", "wayland-0", "", "", "KDE-like", WaylandCompositor::none},
      {"stale SWAYSOCK under X11", "", "/run/user/1000/sway-ipc.sock", "", "",
       WaylandCompositor::none},
  };
  // A Wayland display is required first, so a leftover sway socket or KDE under X11 gives none.
  // The desktop variable is a list separated by colons whose entries are compared whole:
  // "X-Custom:KDE" contains KDE, "KDE-like" does not.
  for (const Case& c : cases) {
    RuntimeEnvironment environment;
    environment.waylandDisplay = c.waylandDisplay;
    environment.swaySocket = c.swaySocket;
    environment.hyprlandInstance = c.hyprlandInstance;
    environment.currentDesktop = c.currentDesktop;
    EXPECT_EQ(waylandCompositorOf(environment), c.expected) << c.name;
  }
}

TEST(WaylandCompositorTest, NothingIsOfferedWhereTheCompositorHasNoInterface) {
  orvik::testing::RecordingLog log;
  RuntimeEnvironment environment;
  environment.waylandDisplay = "wayland-0";
  environment.currentDesktop = "GNOME";
  // A null result tells the caller that this desktop has no window list to offer.
  EXPECT_EQ(connectWaylandOpenWindows(log, environment, kOwnPid), nullptr);
  environment.currentDesktop = "sway";
  environment.swaySocket = "/nonexistent/sway.sock";
  // Nothing listens at this path, yet an object is returned that claims support. The choice rests
  // on the environment alone, so a dead socket shows up only when windows are asked for.
  auto sway = connectWaylandOpenWindows(log, environment, kOwnPid);
  ASSERT_NE(sway, nullptr);
  EXPECT_TRUE(sway->supportsWindowList());
}

}  // namespace
}  // namespace orvik
