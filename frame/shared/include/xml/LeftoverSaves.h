// The temporary files of safe saves (ReplaceFiles, xml/XMLDataPugi.h) that a
// process left behind when it died before their rename.
#pragma once

#include <string>
#include <vector>

// The temporary files that saves of `path` left behind in its folder, as
// RemoveLeftoverTemporaries finds them, in the order the folder lists them.
// One may have been cut off while it was written: the caller checks what it
// holds before it uses one.
std::vector<std::string> LeftoverTemporariesOf(const std::string& path);
// Puts one of those in the place of `path`: the rename its save did not
// reach, then the folder synced. False when either fails.
bool CompleteLeftoverSave(const std::string& tmp, const std::string& path);
