// Where the bus translator meets the rest of the process: the frame object's
// registry (card changes, the aux targets of its control operations), the
// frame link's aux seam and the save of everything.
#pragma once

class BusTranslator;

// Makes the translator the process's (SetBusTranslator) and installs it in
// all three places; null empties them and the accessor goes back to the
// process's own translator.
void InstallBusTranslatorServices(BusTranslator* pTranslator);

// Start-up: initialises the process-wide translator (defaults, then
// "BusTranslator.txt" from the store folder) and installs it. Returns what
// Initialize returns.
int StartBusTranslator();
