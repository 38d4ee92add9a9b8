// The menu's writes and reads that use the mirror, the bus translator and
// the controller core: a property test with a bus translator of its own
// (installed where the frame object and the link reach it too), the frame
// object's operations sent on the test's links, the
// process's mirror read through a mirror model (the cards each test makes
// ready), a recording controller core, and the frame's documents cut down to
// their values.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Interface/CtrlMainOps.h"
#include "PropertyTestSupport.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "memories/BusTranslator.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

// The aux panel's selection and the bank
// and aux state the menu reads.
class MenuCtrlCore : public CtrlMainOpsIF
{
public:
    MenuCtrlCore() { m_pPrevious = SetCtrlMainOps(this); }
    ~MenuCtrlCore() override { SetCtrlMainOps(m_pPrevious); }
    void HandlePresetRecall(FrameSettings*, CtrlMemSettings*) override {}
    bool GetBGARMMode(ePanelType ePanel, int iInstance) override
    {
        return armed.count(int(ePanel) * 10 + iInstance) != 0;
    }
    eButtonNumIdxType GetPVWLastBtn(ePanelType, int) override { return BUTTON_UNKNOWN; }
    eButtonNumIdxType GetPGMLastBtn(ePanelType, int) override { return BUTTON_UNKNOWN; }
    eButtonNumIdxType GetKeyFillLastBtn(ePanelType, int, int) override { return BUTTON_UNKNOWN; }
    eButtonNumIdxType GetKeyCutLastBtn(ePanelType, int, int) override { return BUTTON_UNKNOWN; }
    bool GetKeyFXArmState(ePanelType, int, int) override { return false; }
    eButtonNumIdxType GetAUXLastBtn(int) override { return BUTTON_UNKNOWN; }
    UINT16 GetAUXTransTime(int) override { return 0; }
    CtrlBusElement GetAUXOutputInfo(int iAux) override { return auxSource[size_t(iAux)]; }
    bool AUXOutIsSelected(int iAux) override { return selected.count(iAux) != 0; }
    void AUXOutSelected(int iAux) override { toggled.push_back(iAux); }
    void SetAuxMultiSelectModeChanged(bool bChanged) override { modeChanged.push_back(bChanged); }

    std::set<int> selected;   // aux outputs from 0
    std::set<int> armed;      // panel * 10 + instance
    CtrlBusElement auxSource[30];
    std::vector<int> toggled;
    std::vector<bool> modeChanged;

private:
    CtrlMainOpsIF* m_pPrevious = nullptr;
};

// One write and every value its documents send, in order (empty: nothing).
struct WriteCase
{
    const char* device;
    const char* property;
    QVariant value;
    std::vector<std::string> sent;
};

// The mirror property test with the process's mirror read through a mirror
// model and a bus translator of its own.
class MirrorModelPropertyTest : public MirrorPropertyTest
{
protected:
    MirrorModelPropertyTest();
    ~MirrorModelPropertyTest() override;

    // Edits the process's mirror under the model lock.
    static void EditStatus(const std::function<void(FrameStatus&)>& edit);
    // The card of that kind in slot 11 to 13 ready (aux or universal output
    // cards), or the multiviewer / mixer card.
    static void MakeReady(ModuleType eModule, int iSlot = 0);

    // The main link's new documents, each as its values: one line per value,
    // "MVCard0/MVPIP2/Title=M/E1 CLN", in document order.
    std::vector<std::vector<std::string>> Sent();
    // All values of the new documents in one list.
    std::vector<std::string> SentValues();
    // Each write in turn sends its values and leaves the locks and flags free.
    void ExpectSends(const std::vector<WriteCase>& cases);

    BusTranslator bus;

private:
    std::unique_ptr<FrameStatus> m_savedStatus;
    std::unique_ptr<MirrorFrameModel> m_model;
    CtrlFrameModel* m_pPreviousModel = nullptr;
};

// A document as its values (see Sent).
std::vector<std::string> ValuesOf(const std::string& doc);
// Whether a document's values hold that line.
bool Holds(const std::vector<std::string>& values, const std::string& line);
// How many of a document's values start with the prefix.
int CountStarting(const std::vector<std::string>& values, const std::string& prefix);
