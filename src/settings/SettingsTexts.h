/*
 * Holds the window's wording as compile-time string views, grouped by tab, with footers that
 * depend on the desktop's state gathered further down. The literals last as long as the program,
 * so SearchSettings can keep views of them in its rows, while InsightsSummary copies them into
 * strings. Adjacent literals join with nothing between them, so the space ending a broken line is
 * part of the sentence. In UTF-8 a curly quote takes three bytes, so size() is larger than the
 * number of characters shown.
 */
#pragma once

#include <string_view>

// Every text the settings window shows, in one place. The curly quotes and the arrow are part of
// the texts.
namespace orvik::SettingsTexts {

// General: the summon shortcut.
inline constexpr std::string_view kShortcutLabel = "Summon Orvik:";
inline constexpr std::string_view kShortcutFooter =
    "Click the field and press the keys you want. Leave it empty to unbind.";
// Followed by the keys, as in "Alt+Space is taken by your desktop".
inline constexpr std::string_view kShortcutTakenSuffix = " is taken by your desktop";
// Followed by the keys, as in "Shift+2 would take that key from typing in every application…".
inline constexpr std::string_view kShortcutNeedsModifierSuffix =
    " would take that key from typing in every application. Press it with Ctrl, Alt or Super.";

// General: the login item.
inline constexpr std::string_view kOpenAtLogin = "Open at login";
// GeneralSettings::showsApprovalRow() is true only for an installed copy whose login item needs
// approval.
inline constexpr std::string_view kWaitingForApproval = "Waiting for approval";
// GeneralSettings::showsBuildFolderWarning() is true when the copy is not installed, so it and
// showsApprovalRow() are never true together.
inline constexpr std::string_view kRunningFromBuildFolder = "Orvik is running from a build folder";

// General: updates.
inline constexpr std::string_view kCheckForUpdates = "Check for updates automatically";
inline constexpr std::string_view kCheckNow = "Check Now";

// General: the default currency.
inline constexpr std::string_view kCurrencyLabel = "Convert currency to:";
inline constexpr std::string_view kCurrencyFooter =
    "Typing \u201c1 usd\u201d converts to this. Naming a target, like \u201c1 usd in gbp\u201d, "
    "still wins.";

// General: window actions.
inline constexpr std::string_view kWindowActions = "Window actions";
inline constexpr std::string_view kWindowActionsReadyFooter =
    "Orvik can move windows. Type \u201ccenter\u201d or \u201cmaximize\u201d in the palette.";

// General: open windows.
inline constexpr std::string_view kWindowSwitching = "Open windows";
// GeneralSettings::showsWindowSwitchingUnavailableRow() needs two things: the switch is on and
// windows cannot be listed. With the switch off, that row stays away even on a desktop without
// support.
inline constexpr std::string_view kWindowSwitchingUnavailable =
    "This desktop does not show Orvik its windows";
inline constexpr std::string_view kWindowSwitchingReadyFooter =
    "Type a window\u2019s title or its app\u2019s name to go to it. Return on an app that is "
    "running brings its window to the front; Shift+Return starts another copy.";

// General: session commands.
inline constexpr std::string_view kSessionCommands = "Session commands";
inline constexpr std::string_view kSessionCommandsFooter =
    "Lock Screen, Log Out, Suspend, Hibernate, Restart and Shut Down, where the system allows "
    "them. Log Out, Restart and Shut Down ask for a second Return.";
// General: appearance switching.
inline constexpr std::string_view kAppearanceSwitching = "Appearance switching";
// The d of "dark" is a hex digit too, and stays text for the same reason as in the window actions
// footer.
inline constexpr std::string_view kAppearanceOnFooter =
    "Type \u201cdark\u201d or \u201clight\u201d in the palette.";

// Quicklinks.
inline constexpr std::string_view kAliasColumn = "Alias";
inline constexpr std::string_view kNameColumn = "Name";
inline constexpr std::string_view kURLColumn = "URL";
inline constexpr std::string_view kAliasPlaceholder = "gh";
inline constexpr std::string_view kNamePlaceholder = "GitHub";
// Shows the slot in place: {query} is literal text here, and the braces are part of what a user
// types.
inline constexpr std::string_view kURLPlaceholder = "https://example.com/{query}";
inline constexpr std::string_view kAddQuicklink = "Add a quicklink";
inline constexpr std::string_view kRemoveQuicklink = "Remove the selected quicklink";
// "Saved as you go" rests on QuicklinksEditor, which writes kSaveDelay, 500 milliseconds, after
// the last edit. A row lacking an alias or a URL is not written until it has both.
inline constexpr std::string_view kQuicklinksFooter =
    "{query} takes whatever you type after the alias. Saved as you go.";
// QuicklinksEditor keeps this promise: a failed load cancels the waiting save and blocks later
// ones until a load succeeds. Starting over works because a missing file loads as the examples.
// The file name is spelled out here, so it must follow kQuicklinksFile if that changes.
inline constexpr std::string_view kQuicklinksUnreadable =
    "quicklinks.json could not be read, so Orvik leaves it as it is and the palette has no "
    "quicklinks for now. Fix it by hand and try again, or delete it to start over with the "
    "examples.";
inline constexpr std::string_view kTryAgain = "Try Again";

// Quicklinks: the searches offered when nothing matches.
inline constexpr std::string_view kFallbackColumn = "Fallback";
// Goes with QuicklinksEditor::canBeFallback(), which tests the URL alone. The mark itself is kept
// when the slot is missing, so this text explains a mark without effect, not a lost one.
inline constexpr std::string_view kFallbackNeedsSlot =
    "Only a URL with {query} can search for what you type";
inline constexpr std::string_view kFallbacksSwitch = "Offer searches when nothing matches";
inline constexpr std::string_view kSearchEngineLabel = "Web search:";
inline constexpr std::string_view kEngineNeedsSlot =
    "The web search needs {query} where the text goes";
// "Fallback" here refers to the column titled by kFallbackColumn, so the two words must change
// together.
inline constexpr std::string_view kFallbacksFooter =
    "When a text matches nothing, the palette offers to search the web for it, and to search "
    "each quicklink marked Fallback. Leave the address empty for DuckDuckGo.";

// Insights.
inline constexpr std::string_view kSummoned = "Summoned";
inline constexpr std::string_view kThingsPicked = "Things picked";
inline constexpr std::string_view kCountingSince = "Counting since";
// insightsToShow reads the stored counters, so summons not yet written out are missing from the
// figures on the tab as well.
inline constexpr std::string_view kInsightsFooter =
    "Summons are counted in memory and written out when you pick something, so the last few can "
    "go missing.";
// Insights: the section of each kind of result, in the palette's order of kinds.
inline constexpr std::string_view kAppsHeader = "Apps";
inline constexpr std::string_view kFoldersHeader = "Folders";
inline constexpr std::string_view kQuicklinksHeader = "Quicklinks";
// Same words as kWindowActions, but a separate constant: header() returns this one for the command
// kind, so a section title can change without touching the switch's label.
inline constexpr std::string_view kWindowActionsHeader = "Window actions";
inline constexpr std::string_view kAppearanceHeader = "Appearance";
inline constexpr std::string_view kCalculationsHeader = "Calculations";
inline constexpr std::string_view kSearchProvidersHeader = "Search providers";
inline constexpr std::string_view kWindowsHeader = "Windows";
inline constexpr std::string_view kSessionCommandsHeader = "Session";
// In the past tense because the section lists searches already picked, unlike kFallbacksSwitch,
// which describes an offer.
inline constexpr std::string_view kFallbacksHeader = "Searches when nothing matched";

// About.
inline constexpr std::string_view kVersion = "Version";
inline constexpr std::string_view kCredits = "Credits";

// Texts that name the desktop's own tools and places. Each keeps the form of its sentence; only
// the thing it points the user at is this desktop's.
inline constexpr std::string_view kOpenStartupSettings = "Open Startup Settings";
// The first of three login texts: this one describes the ordinary case, the next a registered item
// the desktop has switched off, the third a copy run from a build folder.
inline constexpr std::string_view kLoginFooter =
    "Starts Orvik with your computer, so the hotkey works without opening anything.";
inline constexpr std::string_view kLoginApprovalFooter =
    "Registered, but switched off in your desktop\u2019s startup settings. Turn it on there.";
inline constexpr std::string_view kLoginBuildFolderFooter =
    "Login would be pointed at the build folder Orvik is running from, which \u201cmake "
    "clean\u201d "
    "throws away. Run an installed Orvik first.";
// Describes the state with automatic checks on; the next text is its counterpart for off, and
// points to the manual check that remains.
inline constexpr std::string_view kUpdatesOnFooter =
    "Orvik looks for a newer version about once a day. Nothing about you or your computer is sent "
    "along.";
inline constexpr std::string_view kUpdatesOffFooter =
    "Orvik will not look for new versions on its own. You can still check any time from the tray "
    "icon.";
inline constexpr std::string_view kWindowActionsUnavailable = "Not available on this desktop";
// Explains the feature before it is switched on, so it names the commands and what they need. The
// names are typed out here and must follow the palette's if those change.
inline constexpr std::string_view kWindowActionsOffFooter =
    "Adds \u201cCenter Window\u201d and \u201cAlmost Maximize Window\u201d to the palette. They "
    "need an X11 session whose window manager lets Orvik move windows. Leave it off and the "
    "palette stays as it is.";
// Suits the case GeneralSettings::showsWindowActionsUnavailableRow() tests for: the switch is on
// but windows cannot be moved. Turning the switch off ends that case without changing the session.
inline constexpr std::string_view kWindowActionsUnavailableFooter =
    "This session does not let Orvik move other windows. Log in to an X11 session with a window "
    "manager that allows it, and the commands appear.";
inline constexpr std::string_view kWindowSwitchingOffFooter =
    "Adds other apps\u2019 open windows to the palette, and makes Return on a running app bring "
    "its window to the front instead of starting another copy.";
// Narrower than the window actions text: listing windows also works in some Wayland sessions, so
// the two features can differ in one session.
inline constexpr std::string_view kWindowSwitchingUnavailableFooter =
    "This session does not let Orvik see other apps\u2019 windows: GNOME on Wayland offers no way "
    "to. In an X11 session, sway, Hyprland or Plasma the windows appear.";
inline constexpr std::string_view kAppearanceOffFooter =
    "Adds \u201cSwitch to Dark Mode\u201d to the palette. Orvik changes your desktop\u2019s "
    "color-scheme setting, the one your desktop\u2019s settings change. Apps that follow it "
    "switch along.";
inline constexpr std::string_view kShowInFileManager = "Show in File Manager";
inline constexpr std::string_view kApplicationId = "Application ID";

// Search.
inline constexpr std::string_view kSearchProvidersSwitch =
    "Show results from the desktop\u2019s search providers";
// SearchSettings::rows() picks this or the KRunner text by the provider's protocol; whatever is
// not GNOME gets the KRunner one.
inline constexpr std::string_view kGnomeProviderSource = "GNOME search provider";
inline constexpr std::string_view kKrunnerPluginSource = "KRunner plugin";
// Chosen by the same protocol test as the source text, so a locked row's source and note name the
// same desktop. A row that can be switched has an empty note.
inline constexpr std::string_view kOffInGnomeSettings = "Off in GNOME\u2019s search settings";
inline constexpr std::string_view kOffInKdeSettings = "Off in KDE\u2019s search settings";
inline constexpr std::string_view kNoSearchProviders = "No search providers are installed.";
inline constexpr std::string_view kSearchProvidersFooter =
    "Each provider that is switched on sees what you type in Orvik.";

}  // namespace orvik::SettingsTexts
