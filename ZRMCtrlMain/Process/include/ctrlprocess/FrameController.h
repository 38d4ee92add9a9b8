// The touch-screen menu's way into the controller: the menu writes and reads
// a setting as a device (or item), a property and a value, and
// FrameController hands all three unchanged to the frame's property access.
// The property dispatch itself (FrameProperties, ctrlprocess/PropertyDispatch.h)
// is installed at start-up; while none is installed a write or read is
// refused with one log line.
#pragma once

#include <QString>
#include <QVariant>

#include "touchscreen/GuiControl.h"

// The frame's side of the menu's settings.
class FramePropertiesIF
{
public:
    virtual ~FramePropertiesIF() = default;
    virtual int SetValue(const QString& device, const QString& property, const QVariant& value) = 0;
    virtual int GetValue(const QString& device, const QString& property, QVariant* pValue) = 0;
};
FramePropertiesIF* GetFrameProperties();
void SetFrameProperties(FramePropertiesIF* pProperties);

class FrameController : public IControllerInterface
{
public:
    void SetValue(const QString& device, const QString& property, const QVariant& value) override;
    void GetValue(const QString& device, const QString& property, QVariant* pValue) override;
};

// A test class the process never creates: it logs three lines.
class DebugOnly
{
public:
    DebugOnly();
    static void TestButtonBusses(int iTest, unsigned uiP1, unsigned uiP2);
};
