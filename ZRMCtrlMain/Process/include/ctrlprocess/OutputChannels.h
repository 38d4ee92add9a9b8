// The universal output channels as the menu's writes change them whole (a
// channel back to its defaults, one channel's settings onto another), the
// cut and auto transition of a list of aux outputs, and the preparation of
// the screens' channels when a widescreen wall's screens change.
//
// A channel is addressed by card (0 to 2, slot less 11) and channel (0 to
// 1); an index outside either range is refused with -9994 and nothing is
// sent. Each reads the mirror under the model lock, then sends through the
// frame object's main link.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "base/ModelTypes.h"

class FrameComm;
class FrameXMLData;

int SetUOCChanelToDefaults(int iCard, int iChannel);
// The target takes every setting of the source but keeps its own programme
// and preview source selections; its programme and preview buckets take the
// source's buckets' contents. One document.
int CopySettingsFromUOCChanelToUOCChannel(int iFromCard, int iFromChannel, int iToCard, int iToChannel);

// The device lists aux numbers 1 to 30 separated by ",". Every assigned aux
// whose buckets are not locked goes into one document; the result of its
// send, or 0 when nothing was sent. The cut tells the menu that it starts
// (before the first aux) and that it has ended (always).
int ProcessAuxCut(FrameComm* pMain, const QString& device);
int ProcessAuxTrans(FrameComm* pMain, const QString& device);

// The transition rates of a list of aux button indexes (0 to 29): for each
// assigned aux, add is called with its card output (a universal output in a
// widescreen wall: every screen of the wall, none for a wall of one screen).
// The first failure ends the list and is the result; -9999 when nothing was
// added.
using AuxRateAdder = std::function<int(ModuleType eModule, int iCard, int iOutput)>;
int CollectAuxTransRates(const QString& device, const AuxRateAdder& add);

// Prepares the channels of a wall's new screens (the list is sorted in
// place): a new wall's screens back to their defaults, a wall being filled
// copies its first screen onto the others, a wall whose screens change moves
// each old screen's settings onto its new screen. Wall 0 to 2; the result
// of the last format reset of a new wall, else 0. The document is not used.
int SetWSScreenSettingDefaults(FrameComm* pMain, int iWall, QStringList& screens, FrameXMLData* pXMLData);
