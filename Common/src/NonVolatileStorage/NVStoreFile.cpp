/*
 * Owns one store file's path and mutex, and runs a caller's reader or writer on a FrameXMLData
 * under that mutex. Load skips missing, empty or unreadable files and moves a file that fails to
 * parse aside, recording it when the move fails. Save then retries the move before writing, so a
 * bad file left in place is not written over. DeleteNV removes the file under the same mutex.
 */
#include "NonVolatileStorage/NVStoreFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/Log.h"
#include "xml/FrameXMLData.h"
#include "xml/SafeSave.h"
#include "xml/XMLDataPugi.h"

NVStoreFile::NVStoreFile(tag_eNVDATATypes eKind, const char* szStoreWord, const char* szMutexName,
                         int iMissingFileLogged)
    : m_eKind(eKind), m_stWord(szStoreWord), m_iMissingFileLogged(iMissingFileLogged), m_mutex(szMutexName, false)
{
    // The mutex is created before any call can lock it; the path is resolved once, from the folder
    // set at construction.
    m_mutex.CreateMutexInternal();
    GetNonVolatileMgr()->GetNvFileName(eKind, &m_stFileName);
}

bool NVStoreFile::MoveAside()
{
    const std::string stAside = GetSetAsidePath();
    // A file that is already gone counts as moved.
    if (std::rename(m_stFileName.c_str(), stAside.c_str()) != 0 && errno != ENOENT)
    {
        ErrorPrintf("Load %s: cannot move %s aside to %s: %s\r\n", m_stWord.c_str(), m_stFileName.c_str(),
                    stAside.c_str(), std::strerror(errno));
        // Remembered so that the next Save tries the move again before writing.
        m_bBadFileInPlace = true;
        return false;
    }
    m_bBadFileInPlace = false;
    return true;
}

int NVStoreFile::Load(const std::function<void(FrameXMLData&)>& readDocument)
{
    if (m_mutex.Lock() != eERR_OK)
        return eERR_MUTEX_GET;
    int iResult = eERR_FAILED;
    // What a save cut off by a power failure left beside the stores; the
    // temporary files of files saved together (the backup memory's) stay
    // for their owner, who completes a save cut off between its renames.
    const size_t slash = m_stFileName.rfind('/');
    // Leftovers are looked for in the folder of this store's file, or in "." when the path has no
    // slash.
    RemoveLeftoverTemporaries(slash == std::string::npos ? std::string(".") : m_stFileName.substr(0, slash + 1));
    // The file this store reads, sized: the store folder may have changed
    // since the path was resolved.
    if (FileSize(m_stFileName.c_str()) <= 0)
    {
        ErrorPrintf("Reading %s from NV (%d)\r\n", m_stWord.c_str(), m_iMissingFileLogged);
        iResult = eERR_NOT_FOUND;
    }
    else if (m_stFileName.empty())
    {
        ErrorPrintf("Filename (%d) from NVMgr empty\r\n", static_cast<int>(m_eKind));
    }
    else if (!std::ifstream(m_stFileName, std::ios::binary).good())
    {
        // Not readable: nothing is known about its content, so it stays put.
        iResult = eERR_FAILED;
    }
    else
    {
        eSysErrors eParse = eERR_OK;
        FrameXMLData doc(m_stFileName, &eParse);
        if (eParse != eERR_OK)
        {
            ErrorPrintf("Load %s: %s is not well-formed XML; it is moved to %s and the defaults stand\r\n",
                        m_stWord.c_str(), m_stFileName.c_str(), GetSetAsidePath().c_str());
            // The move's outcome is only recorded in m_bBadFileInPlace; the result here is
            // eERR_CLASS_INSTANTIATE_FAILED either way.
            MoveAside();
            iResult = eERR_CLASS_INSTANTIATE_FAILED;
        }
        else
        {
            // The reader's own outcome is not seen; a parsed file counts as eERR_OK.
            readDocument(doc);
            iResult = eERR_OK;
        }
    }
    // A failed release replaces whatever result was reached.
    if (m_mutex.UnLock() != eERR_OK)
        return eERR_MUTEX_RELEASE;
    return iResult;
}

int NVStoreFile::Save(const std::function<int(FrameXMLData&)>& writeDocument)
{
    if (m_mutex.Lock() != eERR_OK)
        return eERR_MUTEX_GET;
    int iResult = eERR_FAILED;
    // A bad file still in place must be moved first; if it cannot be, nothing is written and
    // eERR_FAILED comes back.
    if (!m_bBadFileInPlace || MoveAside())
    {
        eSysErrors eCreate = eERR_OK;
        FrameXMLData doc(nullptr, &eCreate);
        iResult = writeDocument(doc);
        if (iResult == eERR_OK)
            iResult = doc.SaveFile(m_stFileName.c_str());
    }
    if (m_mutex.UnLock() != eERR_OK)
        return eERR_MUTEX_RELEASE;
    return iResult;
}

int NVStoreFile::DeleteNV()
{
    if (m_mutex.Lock() != eERR_OK)
        return eERR_MUTEX_GET;
    int iResult = eERR_OK;
    // A missing file counts as deleted.
    if (std::remove(m_stFileName.c_str()) != 0 && errno != ENOENT)
        iResult = eERR_FAILED;
    if (m_mutex.UnLock() != eERR_OK)
        return eERR_MUTEX_RELEASE;
    return iResult;
}
