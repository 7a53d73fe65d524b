/*
 * Builds the JavaScript that KWin runs to list or focus windows, and turns the list script's JSON
 * answer into OpenWindow values. Both scripts begin with the same prologue, which holds the answer
 * address, the token and helpers that hide the differences between Plasma versions. The handle
 * reported by the list script is the one the focus script searches for, and isInternalId checks it
 * in both directions. Nothing here talks to D-Bus or keeps state.
 */
#include "linux/KWinScripts.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using nlohmann::json;

// Every value put into a script goes in as a JSON string literal, which JavaScript reads as the
// same string.
std::string quoted(const std::string& text) {
  // Quotes and control characters come out escaped: a"b becomes "a\"b". dump() throws on text that
  // is not valid UTF-8.
  return json(text).dump();
}

// Must come before the script body, which reads these variables as soon as it runs. The bodies
// write the method names "Listed" and "Focused" themselves; these must match kKWinListedMethod and
// kKWinFocusedMethod, or the answers are refused.
std::string answerPrologue(const KWinAnswerAddress& answer) {
  return "var orvikAnswer = [" + quoted(answer.service) + ", " + quoted(answer.path) + ", " +
         quoted(answer.interface) + "];\n" + "var orvikToken = " + quoted(answer.token) + ";\n" +
         R"js(function orvikWindows() {
    if (typeof workspace.windowList === "function") return workspace.windowList();
    return workspace.clientList();
}
function orvikActive() {
    return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
}
)js";
}

// A missing key and a value of another type both give an empty string, so an odd entry does not
// throw.
std::string text(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool isInternalId(const std::string& handle) {
  // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", as QUuid prints it.
  if (handle.size() != 38 || handle.front() != '{' || handle.back() != '}') return false;
  // Covers indexes 1 to 36, between the braces.
  for (std::size_t i = 1; i + 1 < handle.size(); ++i) {
    const char c = handle[i];
    // The groups have 8, 4, 4, 4 and 12 digits. With the brace at index 0, the first group fills 1
    // to 8, which puts the dashes at 9, 14, 19 and 24.
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}

}  // namespace

// The stacking order runs from bottom to top, so it is read backwards, and windows missing from it
// are added at the end. With the stack A, B, C and A active, the order becomes C, B, A and then A,
// C, B. An index of 0 or -1 for the active window needs no move.
std::string kwinListScript(const KWinAnswerAddress& answer) {
  // A window on all desktops gets an empty workspace, and a pid that is not a number becomes 0.
  return answerPrologue(answer) + R"js(
(function () {
    var stack = workspace.stackingOrder;
    var all = orvikWindows();
    var ordered = [];
    if (stack && stack.length !== undefined) {
        for (var i = stack.length - 1; i >= 0; --i) ordered.push(stack[i]);
    }
    for (var j = 0; j < all.length; ++j) {
        if (ordered.indexOf(all[j]) < 0) ordered.push(all[j]);
    }
    var active = orvikActive();
    if (active) {
        var at = ordered.indexOf(active);
        if (at > 0) { ordered.splice(at, 1); ordered.unshift(active); }
    }
    var windows = [];
    for (var k = 0; k < ordered.length; ++k) {
        var w = ordered[k];
        if (!w || !w.normalWindow || w.deleted) continue;
        var desktop = "";
        if (!w.onAllDesktops) {
            if (w.desktops && w.desktops.length > 0 && w.desktops[0]) desktop = w.desktops[0].name;
            else if (typeof w.desktop === "number" && typeof workspace.desktopName === "function")
                desktop = workspace.desktopName(w.desktop);
        }
        windows.push({handle: String(w.internalId), title: String(w.caption),
                      appClass: String(w.resourceClass), pid: Number(w.pid) || 0,
                      workspace: String(desktop || "")});
    }
    callDBus(orvikAnswer[0], orvikAnswer[1], orvikAnswer[2], "Listed", orvikToken,
             JSON.stringify(windows));
})();
)js";
}

// The script sends at most one answer: `answered` silences later activations, and `waiting` lets
// the switch start once although the palette's going can raise both signals. If the palette stays
// active or the target never becomes active, nothing is sent and the caller's time limit has to
// end the wait.
std::optional<std::string> kwinFocusScript(const KWinAnswerAddress& answer,
                                           const std::string& handle, std::int64_t ownPid) {
  if (!isInternalId(handle)) return std::nullopt;
  // The pid goes in as a bare number because the script compares it with Number(palette.pid). Pid
  // and title must both match, so another active window of `ownPid` does not delay the switch.
  return answerPrologue(answer) + "var orvikTarget = " + quoted(handle) + ";\n" +
         "var orvikOwnPid = " + std::to_string(ownPid) + ";\n" +
         "var orvikPaletteTitle = " + quoted(std::string(kPaletteWindowTitle)) + ";\n" + R"js(
(function () {
    var all = orvikWindows(), found = null;
    for (var i = 0; i < all.length; ++i) {
        if (String(all[i].internalId) === orvikTarget) found = all[i];
    }
    function answer(confirmed, detail) {
        callDBus(orvikAnswer[0], orvikAnswer[1], orvikAnswer[2], "Focused", orvikToken,
                 confirmed, detail);
    }
    if (!found) return answer(false, "the window is gone");
    var activated = workspace.windowActivated !== undefined ? workspace.windowActivated
                                                            : workspace.clientActivated;
    var removed = workspace.windowRemoved !== undefined ? workspace.windowRemoved
                                                        : workspace.clientRemoved;
    var answered = false;
    function focusTarget() {
        if (found.minimized) found.minimized = false;
        if (workspace.activeWindow !== undefined) workspace.activeWindow = found;
        else workspace.activeClient = found;
        var active = orvikActive();
        if (active && String(active.internalId) === orvikTarget) {
            answered = true;
            return answer(true, "");
        }
        // An X11 window becomes active only once its X server has given it the focus: the
        // answer waits for KWin to say so (the script is unloaded when Orvik stops waiting).
        activated.connect(function (w) {
            if (answered || !w || String(w.internalId) !== orvikTarget) return;
            answered = true;
            answer(true, "");
        });
    }
    // While Orvik's palette is still the active window, KWin has yet to see it go; when it does,
    // it hands the focus to the window before it, undoing a switch made now. So the switch waits
    // until the palette has gone or lost the focus.
    var palette = orvikActive();
    if (!palette || Number(palette.pid) !== orvikOwnPid ||
        String(palette.caption) !== orvikPaletteTitle)
        return focusTarget();
    var waiting = true;
    function paletteGone() {
        if (!waiting) return;
        waiting = false;
        focusTarget();
    }
    removed.connect(function (w) { if (w === palette) paletteGone(); });
    activated.connect(function (w) { if (w !== palette) paletteGone(); });
})();
)js";
}

// An answer that is no array, or has an entry that is no object, is rejected as a whole; an entry
// with an unusable handle is merely left out. An empty list is a valid result, distinct from
// nothing.
std::optional<std::vector<OpenWindow>> kwinWindowsFromList(std::string_view answer,
                                                           std::int64_t ownPid) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an array and
  // so fails the next check.
  const json list = json::parse(answer, nullptr, false);
  if (!list.is_array()) return std::nullopt;
  std::vector<OpenWindow> windows;
  for (const json& entry : list) {
    if (!entry.is_object()) return std::nullopt;
    OpenWindow window;
    window.handle = text(entry, "handle");
    // kwinFocusScript would refuse such a handle, so the window could be listed but not focused.
    if (!isInternalId(window.handle)) continue;
    window.title = text(entry, "title");
    window.appClass = text(entry, "appClass");
    if (auto pid = entry.find("pid"); pid != entry.end() && pid->is_number_integer())
      window.pid = pid->get<std::int64_t>();
    window.workspace = text(entry, "workspace");
    // The script reports an unknown pid as 0, so 0 is not taken for a match. With `ownPid` 4242, a
    // window of pid 4242 is dropped and one of pid 0 stays.
    if (window.pid != 0 && window.pid == ownPid) continue;
    windows.push_back(std::move(window));
  }
  return windows;
}

}  // namespace orvik
