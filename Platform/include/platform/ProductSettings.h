// What this controller is fitted to: the product variant of the frame it
// drives and the size of its control surface. Both are process-wide settings
// that start-up sets once from its settings and every part reads (the frame
// object, the frame link, the panels, the menu); tests set them to run each
// variant and each panel size.
#pragma once

// The product variant: true for the Tessaro frame, false (the default) for
// the standard frame.
bool IsTessaro();
void SetTessaro(bool bTessaro);

// The hardware type of the control surface.
enum eKDTHWType : int
{
    eKDTHWType_Small = 0, // the standard panel: bus rows in two shift pages
    eKDTHWType_Large = 1, // "KDT-330": a key for every logical button
};
// eKDTHWType_Small by default.
int getKDTHWType();
// Any value other than eKDTHWType_Large counts as the small panel.
void SetKDTHWType(int iType);

// Sets both settings for a scope and restores the previous ones. Meant for
// tests.
class ScopedProductSettings
{
public:
    ScopedProductSettings(bool bTessaro, int iKDTHWType);
    ~ScopedProductSettings();
    ScopedProductSettings(const ScopedProductSettings&) = delete;
    ScopedProductSettings& operator=(const ScopedProductSettings&) = delete;

private:
    bool m_bTessaro;
    int m_iKDTHWType;
};
