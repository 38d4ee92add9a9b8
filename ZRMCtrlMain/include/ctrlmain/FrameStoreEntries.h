// The frame's service-registry entries for the save of everything: the
// stores of this controller that exist (system variables, all-transition
// selections), the file-system flush and the product variant switch. Start-up
// installs them once; the other stores install their own entries.
#pragma once

// Installs the entries (replacing earlier ones).
void InstallFrameStoreEntries();
// Empties the entries InstallFrameStoreEntries filled.
void RemoveFrameStoreEntries();
