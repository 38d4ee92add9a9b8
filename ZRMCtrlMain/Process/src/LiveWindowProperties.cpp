// "UOCW_Window" and "DVEW_Window": the menu moves or resizes a picture-in-
// picture window and sends the whole window as 18 comma-separated fields,
// which go to the frame in one document on the fast link (a universal
// input's window, "INC_UIC_Window", is read the same way).
#include <QStringList>

#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"

namespace
{
constexpr int kWindowFields = 18;
} // namespace

// Fields 0 to 11 and 16 are integers, the others floats.
bool ReadWindowGeometry(const QVariant& value, sPIPGeometry* pGeometry)
{
    const QStringList fields = value.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < kWindowFields)
        return false;
    auto integer = [&fields](int i) { return fields[i].toInt(); };
    auto real = [&fields](int i) { return fields[i].toFloat(); };
    sPIPGeometry& g = *pGeometry;
    g.sOutput = {integer(0), integer(1), integer(2), integer(3)};
    g.sInput = {integer(4), integer(5), integer(6), integer(7)};
    g.sUncroppedOutput = {integer(8), integer(9), integer(10), integer(11)};
    g.fMaskTop = real(12);
    g.fMaskBottom = real(13);
    g.fMaskLeft = real(14);
    g.fMaskRight = real(15);
    g.iAspectRatio = integer(16);
    g.fCustomAspectRatio = real(17);
    return true;
}

void SetUOCWindowProperty(PropertyWrite& write)
{
    FrameComm* pFast = write.properties.FastLink();
    int iCard = 0;
    int iChannel = 0;
    sPIPGeometry geometry;
    if (ConvertDeviceToUOCIndex(write.Device(), &iCard, &iChannel) != eERR_OK || !pFast ||
        !ReadWindowGeometry(write.value, &geometry))
        return;
    pFast->UpdateUOCWindow(iCard, iChannel, geometry);
}

void SetDVEWindowProperty(PropertyWrite& write)
{
    FrameComm* pFast = write.properties.FastLink();
    int iCard = 0;
    int iChannel = 0;
    int iKeyFrame = 0;
    sPIPGeometry geometry;
    if (ConvertDeviceToDVEIndex(write.Device(), &iCard, &iChannel, &iKeyFrame) != eERR_OK || !pFast ||
        !ReadWindowGeometry(write.value, &geometry))
        return;
    pFast->UpdateDVEWindow(iCard, iChannel, iKeyFrame, geometry);
}
