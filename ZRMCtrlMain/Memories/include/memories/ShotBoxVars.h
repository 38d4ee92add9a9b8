// The shot boxes: 128 stored DVE key frames (windows, mask, aspect ratio,
// video colour, border, shadow, opacity, flip, strobe and freeze, never the
// source), each under a name, kept in "Shotbox.txt" of the store folder. A
// shot box is taken from a key frame of the mirror and applied to any key
// frame of the frame; every change is saved at once and reported to the
// touch-screen menu as "DVES_ShotGetInfo" (item: the number from 1; value:
// "<used 1 or 0>|<name>").
//
// The file: "ShotboxVars" Num 0 with one "Shotbox" Num i (0 to 127) each,
// holding "Used", "Name" (always, leading blanks removed) and, for a used
// shot box, its key frame as "KyFrm" Num 0 without a source section. A file
// written by an older controller may hold a key frame stored from key frame
// 1 as "KyFrm" Num 1; it is read all the same.
//
// Store, rename, delete and apply change or read the records without a lock:
// they run on the thread of the menu's property write, under the hardware
// mutex. Load, Save and DeleteNV take "ShotBoxVars mutex", a store's file
// lock (frameobj/LockOrder.h).
#pragma once

#include <array>
#include <string>

#include "NonVolatileStorage/NVStoreFile.h"
#include "dve/KeyFrame.h"
#include "frameobj/FrameServices.h"
#include "platform/Types.h"

class DataStorage;
class FrameDataStorage;

class ShotBoxVars : public SavedStoreIF
{
public:
    static constexpr int kShotBoxes = 128;

    typedef struct tag_sShotBoxData
    {
        tag_sShotBoxData() { sKFData.Init(0); }
        bool bUsed = false;
        std::string qName = "----";
        KeyFrameSettings sKFData;
    } tag_sShotBoxData;

    // 128 free shot boxes named "SHOT-1" to "SHOT-128", then "Shotbox.txt"
    // from the store folder; the load's result goes to *pError.
    explicit ShotBoxVars(int* pError = nullptr);
    ~ShotBoxVars() override = default;
    ShotBoxVars(const ShotBoxVars&) = delete;
    ShotBoxVars& operator=(const ShotBoxVars&) = delete;

    // Every shot box named "SHOT-<number from 1>"; used flags and key frames stay.
    void InitData();

    // Key frame uiKeyFrame of that DVE channel of the mirror into the shot box
    // (as key frame 0, its source left out). -9994 for an index outside 0-127
    // or a card, channel or key frame above 1; -9989 without the frame or the
    // channel. Otherwise the save's result.
    int StoreShotbox(short iIndex, UINT8 uiCard, UINT8 uiChannel, UINT8 uiKeyFrame);
    // -9994 outside 0-127; else the save's result.
    int SetShotboxName(short iIndex, const std::string& name);
    // Free again, named "SHOT-<number>"; the key frame is no longer written.
    // -9994 outside 0-127; else the save's result.
    int DeleteShotbox(short iIndex);
    // A used shot box's key frame to key frame uiKeyFrame of that channel of
    // the frame, as one settings document on the main link; the recall's
    // result. A free shot box sends nothing (0); ranges as StoreShotbox.
    int CopyShotbox(short iIndex, UINT8 uiCard, UINT8 uiChannel, UINT8 uiKeyFrame);

    // Reports the shot box to the menu when it is used or bForceSendAll is
    // set; nothing outside 0-127 or without a menu.
    void UpdateGUI(int iIndex, bool bForceSendAll) const;
    // Every used shot box, in order.
    void SendInitDataToGUI() const;

    // Null outside 0-127.
    const tag_sShotBoxData* GetShotBox(int iIndex) const;

    int Save() override;
    int Load();
    int DeleteNV();

    int SaveData(FrameDataStorage* pDoc);
    int LoadData(FrameDataStorage* pDoc, bool bRecurse);
    int VerifyData(DataStorage* pDoc);

    const std::string& GetFileName() const { return m_file.GetFileName(); }

private:
    static bool IsIndex(int iIndex) { return iIndex >= 0 && iIndex < kShotBoxes; }
    static std::string DefaultName(int iIndex);

    std::array<tag_sShotBoxData, kShotBoxes> m_sSettings;
    NVStoreFile m_file;
};

// The process-wide store: the one installed, else one created (and loaded
// from the store folder) on the first call, kept until the process ends.
ShotBoxVars* GetShotBoxVars();
// Installs a store (null: the next call creates one); the previous one.
ShotBoxVars* SetShotBoxVars(ShotBoxVars* pStore);
