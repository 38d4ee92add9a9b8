// The four user-defined aux lists: each gives the 20 source positions of a
// remote aux panel (buttons 1 to 10, and again with SHIFT) a source of its
// own in place of the standard bus map. One process-wide store
// (getAuxUserDefined) keeps the live lists and a preloaded copy that a
// recalled memory fills and LoadFromPreloaded makes live; it writes and reads
// "UserDefinedLists.txt" in the store folder through the safe save, and the
// same "UserDefinedLists" section inside a memory's "CtrlMEM".
//
// Every list value read from the file or from a memory is range-checked
// before it is kept: a button whose input type, source type, crosspoint,
// test pattern, matte source, bucket or card kind lies outside what the
// system knows becomes unassigned (a memory may come from the network).
//
// Locking: "AuxUserDefined mutex" guards both copies, names included; see
// frameobj/LockOrder.h. It is taken before the bus translator's and nothing
// else is taken under it; notices, the controller core and the colour lookups
// are reached with it released.
#pragma once

#include <QMap>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ctrlmain/GenericMutex.h"
#include "elements/CtrlElements.h"
#include "frameobj/FrameServices.h"
#include "memories/MemoryServices.h"
#include "platform/Types.h"

class BusTranslator;
class DataStorage;
class NVStoreFile;

// One list: exactly 20 buttons and a name.
struct UserDefinedSrcMap
{
    UserDefinedSrcMap() : buttonMap(kButtons) {}
    static constexpr int kButtons = 20;
    std::vector<CtrlBusElement> buttonMap;
    QString name;
};

// What the touch-screen menu assigns to a button.
enum AssignTypeEnum : int
{
    eAT_None = -1,
    eAT_SrcInputs = 0,
    eAT_Testpatterns = 1,
    eAT_ColorBG = 2,
    eAT_MEOutputs = 3,
    eAt_Other = 4,
};

// Who hears that a list's button (0 to 19), or the whole list (-1), changed:
// the remote-panel translator, which refreshes the aux panels bound to it.
class UserDefinedMappingListenerIF
{
public:
    virtual ~UserDefinedMappingListenerIF() = default;
    virtual void handleUserDefinedMappingChanged(int userDefIndex, int iButton) = 0;
};
// Null while the remote panels do not exist: the notice is skipped.
UserDefinedMappingListenerIF* GetUserDefinedMappingListener();
void SetUserDefinedMappingListener(UserDefinedMappingListenerIF* pListener);

class AuxUserDefined : public AuxUserDefinedMemIF, public SavedStoreIF
{
public:
    static constexpr int kLists = 4;
    static constexpr int kAuxOutputs = 30;

    // Four lists named "User 1" to "User 4", every button unassigned.
    AuxUserDefined();
    ~AuxUserDefined() override;
    AuxUserDefined(const AuxUserDefined&) = delete;
    AuxUserDefined& operator=(const AuxUserDefined&) = delete;

    // --- storage -----------------------------------------------------------------------------
    // Names "UserDefinedLists.txt" in the store folder in force now and reads
    // it: -9993 for a missing or empty file, -7993 for one that does not parse
    // (moved aside; the lists stay), else LoadData's result.
    int Load();
    // -9999 before Load named the file; else the safe save's result.
    int Save() override;
    // Removes the file; 0.
    int DeleteNV();
    // "UserDefinedLists" under the current section into the live lists, or
    // the preloaded ones with preLoad. What the store lacks stays as it was;
    // an out-of-range button becomes unassigned. -9999 for null or no
    // section, else 0. No notice.
    int LoadData(DataStorage* pDataStorage, bool preLoad) override;
    // The live lists as "UserDefinedLists" under the current section.
    int SaveData(DataStorage* pDataStorage) override;
    // The preloaded lists become live; then a whole-list notice per list.
    void LoadFromPreloaded() override;
    const std::string& GetFileName() const { return filename; }

    // --- queries -------------------------------------------------------------------------------
    // Empty out of range.
    QString getUserDefName(int userDefIndex) const;
    QString getButtonString(int userDefIndex, int iButton) const;
    // The position (1 to 20) of the first button selecting what is on the
    // aux output's program; -1 for none, out of range or without the core.
    int getSrcIndex(int auxIndex, int userDefinedIndex) const;
    bool matchesSrc(int auxIndex, int userDefinedIndex, int buttonIndex) const;
    // Keys 1 to 10: the 16-character pair label and "red" or "green".
    void fillLabelsAndColors(int userDefinedIndex, QMap<int, QString>& labels, QMap<int, QString>& colors);
    // The pair of the panel button that shows button index iButton.
    void getLabelAndColor(int userDefinedIndex, int iButton, QString& label, QString& color);
    // A copy of the list (tests, the panels); a default list out of range.
    UserDefinedSrcMap GetList(int userDefIndex, bool preLoaded = false) const;

    // --- edits from the touch-screen menu --------------------------------------------------------
    void setUserDefName(int userDefIndex, const QString& new_name);
    void setButtonValue(int userDefIndex, int iButton, const CtrlBusElement& buttonValue);
    void setButtonValue(int userDefIndex, int iButton, AssignTypeEnum typeEnum, INT32 eMod, SlotNumber slotNum,
                        INT32 iInputNum);
    void unassignButton(int userDefIndex, int iButton);
    void unassignAllButtons(int userDefIndex);
    // The destination keeps its name.
    void copyList(int userDefSource, int userDefDestination);
    // Buttons 1 to 20 of the standard bus map (left half).
    void copyFromStandard(int userDefDestination);

    // --- panel and frame services ----------------------------------------------------------------
    // Routes the source of position iButton (1 to 20) to aux output 0 to 29
    // through the controller core; a button naming a source the system does
    // not know is refused.
    void dispatchButtonPress(int auxIndex, int userDefinedIndex, int iButton);
    // Carries a crosspoint's new name into the labels of the buttons on it;
    // changed[list] gets each changed position (1 to 20). No notice.
    void XPTInputNameChanged(int xptInput, const std::string& new_name, std::map<int, std::list<int>>& changed);

    // The 16-character label of a panel button showing two positions: the
    // four-character label of each (four blanks where the translator has
    // none) joined by " ------ ".
    static QString PairLabel(const BusTranslator& bus, const CtrlBusElement& low, const CtrlBusElement& high);

    // Whether a button read from a file or a memory names only values the
    // system knows; one that does not is stored unassigned.
    static bool IsStorableButton(const CtrlBusElement& element);

private:
    bool isOk(int userDefIndex, int iButton) const;
    void notifyNameChange(int userDefIndex, const QString& new_name) const;
    void notifyMappingChange(int userDefIndex, int iButton) const;
    // The button's element under the mutex; false out of range.
    bool CopyButton(int userDefIndex, int iButton, CtrlBusElement* pElement) const;
    void PairLabelAndColor(const CtrlBusElement& low, const CtrlBusElement& high, QString& label,
                           QString& color) const;

    std::vector<UserDefinedSrcMap> userDefined;
    // "AuxUserDefined mutex"; see frameobj/LockOrder.h.
    mutable GenericMUTEX mutex{"AuxUserDefined mutex"};
    std::string filename;
    std::vector<UserDefinedSrcMap> preLoaded;
    std::unique_ptr<NVStoreFile> m_pFile;
};

// The process's store: the one installed, else one made on the first call
// and kept until the process ends.
AuxUserDefined* getAuxUserDefined();
// Null: the next call makes one. The previous one.
AuxUserDefined* SetAuxUserDefined(AuxUserDefined* pLists);

// Start-up: reads the file, then makes the store the memories' lists and the
// frame's saved store. StopAuxUserDefined withdraws both.
int StartAuxUserDefined();
void StopAuxUserDefined();
