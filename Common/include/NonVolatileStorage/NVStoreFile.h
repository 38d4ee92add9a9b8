// What every settings store shares: its file, its lock, and the steps of
// loading, saving and deleting the file. A store holds one NVStoreFile and
// passes its own read and write of the document to Load and Save.
//
// Load: a missing or empty file gives -9993 (defaults stand) and logs
// "Reading <word> from NV (n)" with the store's number (-9999 unless the
// store names another); a file that is
// not well-formed XML gives -7993, is logged and is renamed to "<name>.bad"
// so that the next save cannot destroy it; a well-formed file is handed to
// the store's reader and gives 0 whatever the reader found. Save writes a
// whole new document through the document's safe save (temporary file in the
// same folder, fsync, rename, folder fsync) and returns its result; on any
// failure the old file stays whole.
#pragma once

#include <functional>
#include <string>

#include "NonVolatileStorage/NVMgr.h"
#include "base/Mutex.h"

class FrameXMLData;

class NVStoreFile
{
public:
    // szStoreWord names the store in its log lines ("SystemVars"); the path
    // is resolved once, from the store folder in force now. iMissingFileLogged
    // is the number the missing-file line shows.
    NVStoreFile(tag_eNVDATATypes eKind, const char* szStoreWord, const char* szMutexName,
                int iMissingFileLogged = eERR_FAILED);

    NVStoreFile(const NVStoreFile&) = delete;
    NVStoreFile& operator=(const NVStoreFile&) = delete;

    int Load(const std::function<void(FrameXMLData&)>& readDocument);
    int Save(const std::function<int(FrameXMLData&)>& writeDocument);
    // Removes the file; a missing file is no error. -9999 when it cannot be removed.
    int DeleteNV();

    const std::string& GetFileName() const { return m_stFileName; }
    // Where a file that did not parse is moved.
    std::string GetSetAsidePath() const { return m_stFileName + ".bad"; }
    // The store's lock, for the operations a store guards beyond these three.
    Mutex& GetMutex() { return m_mutex; }

private:
    bool MoveAside();

    tag_eNVDATATypes m_eKind;
    std::string m_stWord;
    std::string m_stFileName;
    int m_iMissingFileLogged;
    Mutex m_mutex;
    // A file that did not parse could not be moved aside at load: a save
    // tries again and refuses to write over it.
    bool m_bBadFileInPlace = false;
};
