// Recording fakes of the controller services the frame object's notifications
// and save of everything call, writing to the call log of InstalledServices.
#pragma once

#include <functional>
#include <string>

#include "FrameTestSupport.h"
#include "xml/DataStorage.h"
#include "xml/FrameXMLData.h"

namespace frameobj::testing
{
class RecordingCtrlTree : public CtrlTreeIF, LoggingFake
{
public:
    using LoggingFake::LoggingFake;
    eSysErrors ProcessXML(DataStorage* pData) override
    {
        m_log.Add("ProcessXML " + DocumentText(pData));
        if (onDocument)
            onDocument(DocumentText(pData));
        return result;
    }
    eSysErrors ProcessMEXML(int iME, DataStorage* pData) override
    {
        m_log.Add("ProcessMEXML " + std::to_string(iME) + " " + DocumentText(pData));
        return result;
    }
    eSysErrors result = eERR_OK;
    // Called with each controller document's text, after it is logged.
    std::function<void(const std::string&)> onDocument;
};

class RecordingCtrlMain : public CtrlMainIF, LoggingFake
{
public:
    using LoggingFake::LoggingFake;
    eSysErrors SetMELockedOut(int iME, bool bLocked) override
    {
        m_log.Add("SetMELockedOut " + std::to_string(iME) + " " + std::to_string(bLocked));
        return eERR_OK;
    }
    eSysErrors SetPGMLockedOut(bool bLocked) override
    {
        m_log.Add("SetPGMLockedOut " + std::to_string(bLocked));
        return eERR_OK;
    }
};

// A store that logs its save under its name and answers `result`.
class RecordingStore : public SavedStoreIF
{
public:
    RecordingStore(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    int Save() override
    {
        m_log.Add("Save " + m_name);
        return result;
    }
    int result = 0;

private:
    CallLog& m_log;
    std::string m_name;
};

// Writes a fixed memory document (a preview source of each bank).
class RecordingStartupMemory : public StartupMemoryIF, LoggingFake
{
public:
    using LoggingFake::LoggingFake;
    eSysErrors BuildStartupMemory(FrameXMLData* pDoc) override
    {
        m_log.Add("BuildStartupMemory");
        if (result != eERR_OK)
            return result;
        pDoc->CreateAndSelectSection(eCtrlSettings, 0, true);
        pDoc->AddINT32(eMemoryNumData, 0, true);
        pDoc->UnSelectSection(eCtrlSettings, 0);
        return eERR_OK;
    }
    eSysErrors result = eERR_OK;
};

class RecordingSync : public FileSyncIF, LoggingFake
{
public:
    using LoggingFake::LoggingFake;
    void Sync() override { m_log.Add("Sync"); }
};
} // namespace frameobj::testing
