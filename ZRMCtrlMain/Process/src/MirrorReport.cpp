/*
 * Logs a readable trace of what the frame mirror reports. StartMirrorReport runs its set-up once
 * per process. It registers observers on the frame, on the controller-side handler, on the
 * programme and preview sources of both full M/E banks and the half M/E, and on six aux sources.
 * SourceWatch turns each SOURCE_ALL event's numbers into a description of the source. FrameWatch
 * reports connection, readiness, software version and slot changes, and remembers each slot's
 * occupancy so an emptied slot is logged only when a card has left it. A static vector owns the
 * observers, so they stay alive after registration.
 */
#include "ctrlprocess/MirrorReport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/TranslateSlots.h"
#include "frameobj/Frame.h"
#include "frameobj/MECard.h"
#include "platform/Log.h"

namespace
{

// The fields of a SOURCE_ALL text that name the source.
constexpr int kSourceTypeField = 4;
constexpr int kXPTField = 5;
constexpr int kTestPatternField = 9;
constexpr int kBucketField = 12;

// Reads decimal numbers one after another and stops at the first text that strtol cannot read, so
// "3 4 x 5" gives {3, 4}. A null text is read as empty and gives an empty vector.
std::vector<long> Fields(const char* szText)
{
    std::vector<long> fields;
    const char* p = szText ? szText : "";
    char* end = nullptr;
    for (long v = std::strtol(p, &end, 10); end != p; v = std::strtol(p, &end, 10))
    {
        fields.push_back(v);
        p = end;
    }
    return fields;
}

// What a source shows, for a person: the card input, a matte, a test
// pattern or a bucket.
std::string DescribeSource(const std::vector<long>& f)
{
    // Every field up to and including the bucket field must be present, which means at least 13
    // numbers.
    if (f.size() <= kBucketField)
        return "an unreadable source";
    char text[64];
    switch (f[kSourceTypeField])
    {
    case SrcType_XPTInput:
    {
        UINT8 slot = 0;
        UINT8 input = 0;
        // Only crosspoint numbers below XPTInput_TEST_IN are translated to a slot and input; any
        // other number, or a failed translation, is shown by its raw number.
        if (f[kXPTField] >= 0 && f[kXPTField] < XPTInput_TEST_IN &&
            TranslateXPTToSlotInput(static_cast<XPTInput>(f[kXPTField]), &slot, &input) >= 0)
            std::snprintf(text, sizeof text, "slot %u input %u", slot, input);
        else
            std::snprintf(text, sizeof text, "crosspoint input %ld", f[kXPTField]);
        break;
    }
    case SrcType_Matte: std::snprintf(text, sizeof text, "a matte"); break;
    case SrcType_TestPattern: std::snprintf(text, sizeof text, "test pattern %ld", f[kTestPatternField]); break;
    // Every type other than crosspoint, matte or test pattern is reported as a bucket, so the text
    // is always filled before the return.
    default: std::snprintf(text, sizeof text, "source bucket %ld", f[kBucketField]); break;
    }
    return text;
}

// One watched source.
class SourceWatch : public FrameObserverInterface
{
public:
    explicit SourceWatch(std::string name) : m_name(std::move(name)) {}
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        if (eEvent == SOURCE_ALL)
            SysPrint::Printf(llSystem, "Mirror: %s shows %s", m_name.c_str(), DescribeSource(Fields(szText)).c_str());
        return eERR_OK;
    }

private:
    std::string m_name;
};

const char* CardName(long type)
{
    switch (type)
    {
    case Crosspoint_Mixer_Module: return "the mixer card";
    case Native_Input_Module: return "a native input card";
    case Universal_Input_Module: return "a universal input card";
    case Universal_Output_Module: return "a universal output card";
    case Aux_Output_Module: return "an aux output card";
    case Multiviewer_Module: return "the multiviewer card";
    case Internal_DVE_Module: return "a DVE card";
    case System_Module: return "the system card";
    default: return "a card of an unknown kind";
    }
}

// The frame's own events, handed over after the model lock is released, in
// the mirror's order. Events are handed over by one thread at a time, but
// that thread may change (the link that applied the document, a command's
// own apply): the slots' states are atomics.
class FrameWatch : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        const char* text = szText ? szText : "";
        switch (eEvent)
        {
        case FRAME_CONNECTED:
        {
            char addr[32] = {};
            int open = 0;
            // The text must be an address followed by an open flag; text of any other shape logs
            // nothing.
            if (std::sscanf(text, "%31s %d", addr, &open) == 2)
                SysPrint::Printf(llSystem, "Frame %s %s", addr, open ? "connected" : "disconnected");
            break;
        }
        case FRAME_STATUS:
            // The frame counts as ready only when the status text is exactly one number equal to
            // Frame_Ready.
            if (Fields(text) == std::vector<long>{Frame_Ready})
                SysPrint::Printf(llSystem, "Mirror: the frame is ready");
            break;
        case FRAME_SW_VERSION: SysPrint::Printf(llSystem, "Mirror: frame software version %s", text); break;
        case SLOT_STATUS_AND_TYPE:
        {
            // A card that appears, and one that goes; empty slots stay quiet.
            const std::vector<long> f = Fields(text);
            // Exactly three numbers are expected: slot, state and card type. Slots count from 1 to
            // kSlots, which matches how m_bOccupied is indexed.
            if (f.size() != 3 || f[0] < 1 || f[0] > kSlots)
                break;
            const bool bOccupied = f[1] == Slot_Occupied;
            if (bOccupied)
                SysPrint::Printf(llSystem, "Mirror: slot %ld holds %s", f[0], CardName(f[2]));
            else if (m_bOccupied[f[0]].load())
                SysPrint::Printf(llSystem, "Mirror: slot %ld is empty now", f[0]);
            // This is stored after the check above, so "empty now" is logged only when the slot
            // held a card last time.
            m_bOccupied[f[0]].store(bOccupied);
            break;
        }
        default: break;
        }
        return eERR_OK;
    }

private:
    static constexpr long kSlots = 14;
    // Has one more entry than kSlots so slot numbers index it directly, and entry 0 stays unused.
    std::atomic<bool> m_bOccupied[kSlots + 1] = {};
};

// A null frame returns before this flag is used, so a later call with a frame can still do the
// set-up.
std::once_flag g_started;

} // namespace

void StartMirrorReport(Frame* pFrame)
{
    if (!pFrame)
        return;
    std::call_once(g_started, [pFrame] {
        // Held for the process's life, as the frame holds its observers.
        static std::vector<std::unique_ptr<FrameObserverInterface>> watches;
        // A null subject drops its observer. Otherwise the frame side gets the raw pointer and
        // watches keeps ownership.
        auto watch = [](FrameSubjectInterface* pSubject, std::unique_ptr<FrameObserverInterface> pWatch) {
            if (!pSubject)
                return;
            pSubject->RegisterObserver(pWatch.get());
            watches.push_back(std::move(pWatch));
        };
        watch(pFrame, std::make_unique<FrameWatch>());
        // The link's coming and going is the controller-side handler's event.
        watch(GetCtrlHandler(), std::make_unique<FrameWatch>());
        MECard* pCard = pFrame->GetMECard();
        // Banks 0 and 1 are reported as M/E 1 and M/E 2.
        for (unsigned bank = 0; bank < 2; ++bank)
        {
            const std::string name = "M/E " + std::to_string(bank + 1);
            watch(pCard->GetFME(bank)->GetBG()->GetPGMSrc(), std::make_unique<SourceWatch>(name + " programme"));
            watch(pCard->GetFME(bank)->GetBG()->GetPSTSrc(), std::make_unique<SourceWatch>(name + " preview"));
        }
        watch(pCard->GetHME()->GetBG()->GetPGMSrc(), std::make_unique<SourceWatch>("half M/E programme"));
        watch(pCard->GetHME()->GetBG()->GetPSTSrc(), std::make_unique<SourceWatch>("half M/E preview"));
        // Aux outputs 0 to 5 are named aux 1 to aux 6.
        for (unsigned aux = 0; aux < 6; ++aux)
            watch(pCard->GetAUX(aux)->GetSrc(), std::make_unique<SourceWatch>("aux " + std::to_string(aux + 1)));
    });
}
