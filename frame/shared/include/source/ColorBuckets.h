// The eleven colour buckets 0..10: shared colours that other colours
// (eColorType_Bucket0..10) and mattes (Color_UseBucket0..3) refer to. The
// table travels as "ClrBkts" holding one "Color" per bucket; every operation
// is the same operation on each entry in index order.
#pragma once

#include <cstddef>

#include "color/Color.h"
#include "source/BucketTable.h"

inline constexpr std::size_t kNumColorBuckets = 11;

// The table's one child: a colour per bucket, "Color" 0..10; an index above
// 10 gives bucket 0.
#define COLOR_BUCKETS_CHILDREN(C)                                                                                 \
    C(TableOrFirst, ColorFamily, m_vColor, kNumColorBuckets, eColorTag, GetColorXMLIF, GetColorSetIF,            \
      GetColorGetIF, GetColorSetStatusIF, GetColorGetStatusIF, GetColorCmdIF, "COL")

class ColorBucketsXMLIF : public XMLIF
{
public:
    COLOR_BUCKETS_CHILDREN(ENTITY_CHILD_XML_IF)
};

class ColorBucketsSetIF
{
public:
    virtual ~ColorBucketsSetIF() = default;
    COLOR_BUCKETS_CHILDREN(ENTITY_CHILD_SET_IF)
};

class ColorBucketsGetIF
{
public:
    virtual ~ColorBucketsGetIF() = default;
    COLOR_BUCKETS_CHILDREN(ENTITY_CHILD_GET_IF)
};

class ColorBucketsSetStatusIF
{
public:
    virtual ~ColorBucketsSetStatusIF() = default;
    COLOR_BUCKETS_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class ColorBucketsGetStatusIF
{
public:
    virtual ~ColorBucketsGetStatusIF() = default;
    COLOR_BUCKETS_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class ColorBucketsCmdIF
{
public:
    virtual ~ColorBucketsCmdIF() = default;
    COLOR_BUCKETS_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class ColorBucketsSettings;
class ColorBucketsStatus;
class ColorBucketsHandler;
using ColorBucketsFamily = entity::Family<ColorBucketsXMLIF, ColorBucketsSetIF, ColorBucketsGetIF,
                                          ColorBucketsSetStatusIF, ColorBucketsGetStatusIF, ColorBucketsCmdIF,
                                          ColorBucketsSettings, ColorBucketsStatus, ColorBucketsHandler>;

class ColorBucketsSettings
    : public buckets::ContainerSettings<ColorBucketsSettings, ColorBucketsXMLIF, ColorBucketsSetIF, ColorBucketsGetIF>
{
public:
    static constexpr eDataLabel kLabel = eColorBucketsTag;
    // Buckets 4..10 start as this grey, converted to YCrCb by the platform.
    static constexpr UINT16 kGreyRGB = 12779;

    // Buckets 0..3 black, 4..10 the grey; all values set.
    explicit ColorBucketsSettings(UINT8 num = 0);

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
    }

    UINT8 m_num = 0;

    ENTITY_SETTINGS_CHILDREN(ColorBucketsSettings, COLOR_BUCKETS_CHILDREN)
};

class ColorBucketsStatus : public buckets::ContainerStatus<ColorBucketsStatus, ColorBucketsXMLIF,
                                                           ColorBucketsSetStatusIF, ColorBucketsGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eColorBucketsTag;

    explicit ColorBucketsStatus(UINT8 num = 0) : m_num(num) {}
    // Stores the number only.
    void Init(UINT8 num) { m_num = num; }

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
    }

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(ColorBucketsStatus, COLOR_BUCKETS_CHILDREN)
};

class ColorBucketsHandler
    : public entity::EntityHandler<ColorBucketsHandler, ColorBucketsSettings, ColorBucketsStatus, ColorBucketsCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eColorBucketsTag;

    explicit ColorBucketsHandler(UINT8 num = 0) : m_num(num) {}

    // The entries trace under "CBS:", not the records' "COL".
    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime, "CBS:");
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

    ENTITY_HANDLER_CHILDREN(ColorBucketsHandler, COLOR_BUCKETS_CHILDREN)
};
