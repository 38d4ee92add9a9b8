// The eleven colour buckets 0..10: shared colours that other colours
// (eColorType_Bucket0..10) and mattes (Color_UseBucket0..3) refer to. The
// table travels as "ClrBkts" holding one "Color" per bucket; every operation
// is the same operation on each entry in index order.
#pragma once

#include <cstddef>

#include "color/Color.h"
#include "source/BucketTable.h"

class ColorBucketsXMLIF : public XMLIF
{
public:
    virtual ColorXMLIF* GetColorXMLIF(UINT8 uiBucket) = 0;
};

class ColorBucketsSetIF
{
public:
    virtual ~ColorBucketsSetIF() = default;
    virtual ColorSetIF* GetColorSetIF(UINT8 uiBucket) = 0;
};

class ColorBucketsGetIF
{
public:
    virtual ~ColorBucketsGetIF() = default;
    virtual ColorGetIF* GetColorGetIF(UINT8 uiBucket) = 0;
};

class ColorBucketsSetStatusIF
{
public:
    virtual ~ColorBucketsSetStatusIF() = default;
    virtual ColorSetStatusIF* GetColorSetStatusIF(UINT8 uiBucket) = 0;
};

class ColorBucketsGetStatusIF
{
public:
    virtual ~ColorBucketsGetStatusIF() = default;
    virtual ColorGetStatusIF* GetColorGetStatusIF(UINT8 uiBucket) = 0;
};

class ColorBucketsCmdIF
{
public:
    virtual ~ColorBucketsCmdIF() = default;
    virtual ColorCmdIF* GetColorCmdIF(UINT8 uiBucket) = 0;
};

inline constexpr std::size_t kNumColorBuckets = 11;

// The child getters give bucket 0 for an index above 10.
class ColorBucketsSettings
    : public buckets::ContainerSettings<ColorBucketsSettings, ColorBucketsXMLIF, ColorBucketsSetIF, ColorBucketsGetIF>
{
public:
    static constexpr eDataLabel kLabel = eColorBucketsTag;
    // Buckets 4..10 start as this grey, converted to YCrCb by the platform.
    static constexpr UINT16 kGreyRGB = 12779;

    // Buckets 0..3 black, 4..10 the grey; all values set.
    ColorBucketsSettings();

    ColorXMLIF* GetColorXMLIF(UINT8 uiBucket) override { return &Entry(uiBucket); }
    ColorSetIF* GetColorSetIF(UINT8 uiBucket) override { return &Entry(uiBucket); }
    ColorGetIF* GetColorGetIF(UINT8 uiBucket) override { return &Entry(uiBucket); }

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
    }

    static auto Children()
    {
        using S = ColorBucketsSettings;
        return std::tuple{entity::Child(&S::m_vColorSettings, &ColorBucketsSetIF::GetColorSetIF,
                                        &ColorBucketsGetIF::GetColorGetIF, "COL")};
    }

    UINT8 m_num = 0;
    ColorSettings m_vColorSettings[kNumColorBuckets];

private:
    ColorSettings& Entry(UINT8 uiBucket) { return m_vColorSettings[buckets::EntryIndex(uiBucket, kNumColorBuckets)]; }
};

class ColorBucketsStatus : public buckets::ContainerStatus<ColorBucketsStatus, ColorBucketsXMLIF,
                                                           ColorBucketsSetStatusIF, ColorBucketsGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eColorBucketsTag;

    ColorBucketsStatus();
    // Stores the number only.
    void Init(UINT8 num) { m_num = num; }

    ColorXMLIF* GetColorXMLIF(UINT8 uiBucket) override { return &Entry(uiBucket); }
    ColorSetStatusIF* GetColorSetStatusIF(UINT8 uiBucket) override { return &Entry(uiBucket); }
    ColorGetStatusIF* GetColorGetStatusIF(UINT8 uiBucket) override { return &Entry(uiBucket); }

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
    }

    static auto Children()
    {
        using S = ColorBucketsStatus;
        return std::tuple{entity::Child(&S::m_vColorStatus, &ColorBucketsSetStatusIF::GetColorSetStatusIF,
                                        &ColorBucketsGetStatusIF::GetColorGetStatusIF, "COL")};
    }

    UINT8 m_num = 0;
    ColorStatus m_vColorStatus[kNumColorBuckets];

private:
    ColorStatus& Entry(UINT8 uiBucket) { return m_vColorStatus[buckets::EntryIndex(uiBucket, kNumColorBuckets)]; }
};

class ColorBucketsHandler
    : public entity::EntityHandler<ColorBucketsHandler, ColorBucketsSettings, ColorBucketsStatus, ColorBucketsCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eColorBucketsTag;

    ColorBucketsHandler();

    static auto EntryRow()
    {
        using H = ColorBucketsHandler;
        return entity::HandlerChild(&H::m_vColorHandler, &ColorBucketsXMLIF::GetColorXMLIF,
                                    &ColorBucketsSetIF::GetColorSetIF, &ColorBucketsGetIF::GetColorGetIF,
                                    &ColorBucketsSetStatusIF::GetColorSetStatusIF,
                                    &ColorBucketsGetStatusIF::GetColorGetStatusIF, &ColorBucketsCmdIF::GetColorCmdIF,
                                    "CBS:");
    }
    static auto Children() { return std::tuple{EntryRow()}; }

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
    }

    // CBUCKETS (69) goes to HandleCBUCKETS; any other number is answered -9000.
    eSysErrors ProcessCmd(Command* pCmd, ColorBucketsCmdIF* pCmdIF, ColorBucketsSetIF* pIF, ColorBucketsGetIF* pGIF,
                          ColorBucketsXMLIF* pXMLIF, ColorBucketsSetStatusIF* pSIF, ColorBucketsGetStatusIF* pGSIF,
                          ColorBucketsXMLIF* pSXMLIF);
    // The query options first (the whole table), then "bucket" 0..10 hands the
    // line to that bucket's colour; otherwise -8999.
    eSysErrors HandleCBUCKETS(Command* pCmd, ColorBucketsCmdIF* pCmdIF, ColorBucketsSetIF* pIF,
                              ColorBucketsGetIF* pGIF, ColorBucketsXMLIF* pXMLIF, ColorBucketsSetStatusIF* pSIF,
                              ColorBucketsGetStatusIF* pGSIF, ColorBucketsXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    ColorHandler m_vColorHandler[kNumColorBuckets];
};
