#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace orvik {

// The "<plugin>Enabled" switches in the [Plugins] group of KDE's krunnerrc, by plugin id, as
// KDE's config reader reads them: the last line for a key wins, option markers such as "[$i]"
// after a key are ignored, and a value that is not a boolean leaves the plugin at its default.
// Lines this reader does not understand are skipped, never the whole file. Any thread.
std::map<std::string, bool, std::less<>> krunnerPluginSwitches(std::string_view krunnerrc);

}  // namespace orvik
