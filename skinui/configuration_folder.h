// Where the Advanced page looks for settings files: the stored
// `ConfigurationFolder` read against the user's documents folder, and the
// longest path the record's text fields can hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvale::skinui {

// The record's path fields hold 256 characters with the terminator.
inline constexpr std::size_t kLongestRecordPath = 255;

inline bool FitsRecordPath(std::u16string_view path) { return path.size() <= kLongestRecordPath; }

// The folder a stored value names: "\" alone (or nothing) is the documents
// folder itself; a value with a drive colon or starting with a path
// separator is a full path and taken as it is; anything else lies inside
// the documents folder.
std::u16string ResolveConfigurationFolder(std::u16string_view stored, std::u16string_view documents);

// The documents folder followed by "orvale\engraving_setting": the folder
// Browse creates when it is shown and missing.
std::u16string DefaultConfigurationFolder(std::u16string_view documents);

}  // namespace orvale::skinui
