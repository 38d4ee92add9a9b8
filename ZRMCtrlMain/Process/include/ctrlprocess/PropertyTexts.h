// The texts the touch-screen menu shows for a still's capture source and for
// an output that carries a test pattern or a raster box, and the menu's
// test-pattern and raster writes that read such an output text back.
#pragma once

#include <QString>
#include <QVariant>

#include <string>

#include "Interface/PanelTypes.h"
#include "frameobj/FrameCommandTypes.h"
#include "frameobj/FrameTypes.h"
#include "frameobj/OutputAddress.h"

class FrameComm;

// The label of a capture source: a crosspoint's name, a colour background's,
// a test pattern's, the mix returns' default names for the clean-feed
// buckets 36 to 38, an aux output's name for an aux bucket, or the label of
// any other bucket's source in the mirror. Every number arrives from the
// frame unchanged, so each is checked against its table first: outside it
// (and for buckets above 74) the label is empty. Always 0.
int GetStillSourceName(int iSrcType, int iXPTInput, int iTestPattern, int iMatteSrc, int iSrcBucket,
                       std::string& srcName);

// The output text of a test pattern's or raster box's output:
// TranslateOutputDataToString (frameobj/OutputAddress.h).

// The output an output text names: slot 8 and one of the mixer card's
// outputs, or an output card's slot (11 to 13) and its output number.
struct TestPatternOutput
{
    int iSlot = 0;
    int iOutput = 0;
    tag_eME_TP eMixerOutput = eHME0_PGM; // slot 8 only
};
// 0, or -9994 (logged) for a text that is not two numbers, a mixer output
// number the card does not have, or a slot that carries no such outputs.
int ReadOutputText(const QString& text, TestPatternOutput* pOutput);

// A "TP_" write: the test pattern or raster box of one output (device
// "slot,output"), of every output of the frame ("…All") or of the screens of
// a widescreen wall ("…WS", device a list of screens). 0, or -9994 for an
// output text that names no output. The commands go out on pMain; with none
// nothing is sent.
int ProcessTestPatternAndRasterCmd(FrameComm* pMain, const QString& propertyName, const QString& device,
                                   const QVariant& value);
