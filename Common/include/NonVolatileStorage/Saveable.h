// A settings store that writes itself into, reads itself from and checks a
// document. Load and Save (with the file) belong to the store; see NVStoreFile.
#pragma once

class DataStorage;

class Saveable
{
public:
    virtual ~Saveable() = default;
    // Writes the store's sections into an empty document; -9999 for null.
    virtual int SaveData(DataStorage* doc) = 0;
    // Reads the store's sections; a missing value keeps its field. -9999 for
    // null, -9993 when the store's top section is absent.
    virtual int LoadData(DataStorage* doc, bool bRecurse) = 0;
    // -9999 for null, else 0.
    virtual int VerifyData(DataStorage* doc) = 0;
};
