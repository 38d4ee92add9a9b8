// The factory set-up of the product variant whose outputs are fixed aux
// mixers: the six mixer-card aux outputs and the four universal-output
// channels of slots 12 and 13, on the first twenty aux-output buttons, in the
// all-transition group and on a sixteen-window multiviewer. It puts that
// arrangement back, checks whether it still holds, and keeps the screens of a
// widescreen wall in step when an aux transition or source reaches one.
//
// It sends through the main frame link and the bus translator; it reads the
// mirror under the model lock, never while sending. A missing link, bus
// translator or mirror only shortens an operation. Every operation answers 0
// except IsValidTessaroSetup.
#pragma once

#include <QStringList>

#include "base/ModelTypes.h"
#include "elements/FrameInputStruct.h"
#include "mixer/AuxMixer.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Frame;
class FrameComm;
class FrameXMLData;

class TessaroSetup
{
public:
    // Null link: the process's main link; null frame: the process's frame.
    explicit TessaroSetup(FrameComm* pMain = nullptr, Frame* pFrame = nullptr);

    int ProcessResetToTessaroSetupAll(eAuxMixerType eMEAUXMixerType);
    int ProcessResetToTessaroSetupMEAUX(eAuxMixerType eMEAUXMixerType, UINT8 uiOutIndexStart, UINT8 uiOutIndexEnd);
    int ProcessResetToTessaroSetupUOC(UINT8 uiOutIndexStart);
    bool IsValidTessaroSetup();
    // One output's programme (or preview) source on a multiviewer window,
    // with the output's label as the window's text.
    int SetupMVRPIP(UINT8 uiPIPIndex, ModuleType eMod, SlotNumber eSlot, UINT32 uiOutIdx, bool bIsPGM);
    // An aux transition or cut of a universal output channel, repeated on the
    // other screens of its wall into the caller's document.
    int AddWSAuxScreensToATRN_CUT(INT32 iSlotIndex, INT32 iOutputIndex, eDataLabel eLabel, FrameXMLData* pXMLData);
    // An aux source of a universal output channel, copied to the other
    // screens of its wall.
    int AddWSAuxScreensToSRCBCKT(INT32 iSlotIndex, INT32 iOutputIndex, bool bIsPreview,
                                 const sFrameInputStruct& sFrameInfo, bool bSendToFrame, bool bProcessInt,
                                 FrameXMLData* pXMLData);

    // The mixer type of the mixer card's aux output (0..5) in the mirror;
    // eAuxMixer_Not_Used without a mirror or for another index.
    eAuxMixerType GetMEAuxMixerType(int iAux);

private:
    Frame* Mirror() const;
    // The wall's screen numbers of a screen in one (empty: in none).
    QStringList WallScreens(eUOScreen eScreen);

    FrameComm* m_pMain;
    Frame* m_pFrame;
};

// A wall's screen list in ascending number order, each number once (a later
// entry wins; an entry that is no number counts as 0). Lists of fewer than
// two entries are left alone.
void sortWSSreenList(QStringList& roScreens);
