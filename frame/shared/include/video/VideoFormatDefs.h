// The video timing record and the enumerations that name a format's class,
// its standard number and the connector a signal arrives on. The numbers of
// eVidFNumber travel in "VFEnum" and in stored files: every member keeps its
// value.
#pragma once

#include "platform/Types.h"
#include "xml/ModelEnums.h"

// Class of a format. The values are single bits, but the model stores and
// checks only the number.
enum eFormatType : INT32
{
    FORMAT_UNDEFINED = 0,
    FORMAT_SD_LO_RES = 1,
    FORMAT_SD_HI_RES = 2,
    FORMAT_HD_LO_RES = 4,
    FORMAT_HD_HI_RES = 8,
    FORMAT_COMPUTER = 16,
    FORMAT_LED = 32,
};

// Standard format numbers, in blocks of 100 per raster. 0 to 2 are not
// formats.
enum eVidFNumber : INT32
{
    eVidFNumber_INVALID = 0,
    eVidFNumber_UNDEFINED = 1,
    eVidFNumber_CUSTOM = 2,
    eVidFNumber_NTSC_480i = 100,
    eVidFNumber_PAL_576i = 101,
    eVidFNumber_NTSC_480i_WS = 102,
    eVidFNumber_PAL_576i_WS = 103,
    eVidFNumber_720x480p = 200,
    eVidFNumber_720x575p = 201,
    eVidFNumber_640x480_59_94 = 300,
    eVidFNumber_640x480_60 = 301,
    eVidFNumber_640x480_72 = 302,
    eVidFNumber_640x480_75 = 303,
    eVidFNumber_640x480_85 = 304,
    eVidFNumber_640x480_60_VESA = 305,
    eVidFNumber_LED_640x600_60 = 400,
    eVidFNumber_LED_800x600_50 = 500,
    eVidFNumber_LED_800x600_60 = 501,
    eVidFNumber_800x600_50 = 600,
    eVidFNumber_800x600_56 = 601,
    eVidFNumber_800x600_59_94 = 602,
    eVidFNumber_800x600_60 = 603,
    eVidFNumber_800x600_72 = 604,
    eVidFNumber_800x600_75 = 605,
    eVidFNumber_800x600_85 = 606,
    eVidFNumber_1024x768_47_95 = 700,
    eVidFNumber_1024x768_48 = 701,
    eVidFNumber_1024x768_50 = 702,
    eVidFNumber_1024x768_59_94 = 703,
    eVidFNumber_1024x768_60 = 704,
    eVidFNumber_1024x768_70 = 705,
    eVidFNumber_1024x768_71_93 = 706,
    eVidFNumber_1024x768_72 = 707,
    eVidFNumber_1024x768_75 = 708,
    eVidFNumber_1024x768_85 = 709,
    eVidFNumber_875p = 800,
    eVidFNumber_1152x864_75 = 900,
    eVidFNumber_1280x720p_23_98 = 1000,
    eVidFNumber_1280x720p_24 = 1001,
    eVidFNumber_1280x720p_25 = 1002,
    eVidFNumber_1280x720p_29_97 = 1003,
    eVidFNumber_1280x720p_30 = 1004,
    eVidFNumber_1280x720p_48 = 1005,
    eVidFNumber_1280x720p_50 = 1006,
    eVidFNumber_1280x720p_59_94 = 1007,
    eVidFNumber_1280x720p_60 = 1008,
    eVidFNumber_1280x720p_II_60 = 1009,
    eVidFNumber_1280x720_60 = 1100,
    eVidFNumber_1280x720_II_60 = 1101,
    eVidFNumber_1280x768_47_95 = 1200,
    eVidFNumber_1280x768_48 = 1201,
    eVidFNumber_1280x768_50 = 1202,
    eVidFNumber_1280x768_59_94 = 1203,
    eVidFNumber_1280x768_75 = 1204,
    eVidFNumber_1280x768_75_VESA = 1205,
    eVidFNumber_1280x800_60 = 1300,
    eVidFNumber_1280x800_II_60 = 1301,
    eVidFNumber_1280x800_50 = 1302,
    eVidFNumber_1280x800_59_94 = 1303,
    eVidFNumber_1280x960_50 = 1400,
    eVidFNumber_1280x960_59_94 = 1401,
    eVidFNumber_1280x960_60 = 1402,
    eVidFNumber_1280x960_85 = 1403,
    eVidFNumber_1280x1024_47_95 = 1500,
    eVidFNumber_1280x1024_48 = 1501,
    eVidFNumber_1280x1024_50 = 1502,
    eVidFNumber_1280x1024_59_94 = 1503,
    eVidFNumber_1280x1024_60 = 1504,
    eVidFNumber_1280x1024_71_93 = 1505,
    eVidFNumber_1280x1024_72 = 1506,
    eVidFNumber_1280x1024_75 = 1507,
    eVidFNumber_1280x1024_85 = 1508,
    eVidFNumber_1360x768_60 = 1600,
    eVidFNumber_1364x768_47_95 = 1700,
    eVidFNumber_1364x768_48 = 1701,
    eVidFNumber_1364x768_50 = 1702,
    eVidFNumber_1364x768_59_94 = 1703,
    eVidFNumber_1364x768_75 = 1704,
    eVidFNumber_1364x1024_47_95 = 1800,
    eVidFNumber_1364x1024_48 = 1801,
    eVidFNumber_1364x1024_50 = 1802,
    eVidFNumber_1364x1024_59_94 = 1803,
    eVidFNumber_1364x1024_75 = 1804,
    eVidFNumber_1366x768_50 = 1900,
    eVidFNumber_1366x768_59_94 = 1901,
    eVidFNumber_1366x800_50 = 1920,
    eVidFNumber_1366x800_59_94 = 1921,
    eVidFNumber_1366x800_60 = 1922,
    eVidFNumber_1400x1050_48 = 2000,
    eVidFNumber_1400x1050_50 = 2001,
    eVidFNumber_1400x1050_59_94 = 2002,
    eVidFNumber_1400x1050_60 = 2003,
    eVidFNumber_1400x1050_75 = 2004,
    eVidFNumber_1400x1050_60_VESA = 2005,
    eVidFNumber_1400x1050_75_VESA = 2006,
    eVidFNumber_1440x900_60 = 2100,
    eVidFNumber_1440x900_75 = 2101,
    eVidFNumber_1440x900_85 = 2102,
    eVidFNumber_1536x768_50 = 2200,
    eVidFNumber_1536x768_59_94 = 2201,
    eVidFNumber_1600x1200_47_95 = 2300,
    eVidFNumber_1600x1200_48 = 2301,
    eVidFNumber_1600x1200_50 = 2302,
    eVidFNumber_1600x1200_59_94 = 2303,
    eVidFNumber_1600x1200_60 = 2304,
    eVidFNumber_1600x1200_75 = 2305,
    eVidFNumber_1680x1050_60 = 2400,
    eVidFNumber_1680x1050_II_60 = 2401,
    eVidFNumber_1792_1344_60 = 2500,
    eVidFNumber_1856x1392_60 = 2600,
    eVidFNumber_1920x1080p_23_98 = 2700,
    eVidFNumber_1920x1080p_24 = 2701,
    eVidFNumber_1920x1080p_25 = 2702,
    eVidFNumber_1920x1080p_29_97 = 2703,
    eVidFNumber_1920x1080p_30 = 2704,
    eVidFNumber_1920x1080p_48 = 2705,
    eVidFNumber_1920x1080p_50 = 2706,
    eVidFNumber_1920x1080p_II_50 = 2707,
    eVidFNumber_1920x1080p_59_94 = 2708,
    eVidFNumber_1920x1080p_60 = 2709,
    eVidFNumber_1920x1080p_II_60 = 2710,
    eVidFNumber_1920x1080p_47_95 = 2711,
    eVidFNumber_1920x1080sF_23_98 = 2800,
    eVidFNumber_1920x1080sF_24 = 2801,
    eVidFNumber_1920x1080sF_25 = 2802,
    eVidFNumber_1920x1080sF_29_97 = 2803,
    eVidFNumber_1920x1080sF_30 = 2804,
    eVidFNumber_1920x1080i_50 = 2900,
    eVidFNumber_1920x1080i_59_94 = 2901,
    eVidFNumber_1920x1080i_60 = 2902,
    eVidFNumber_1920x1200p_50 = 3000,
    eVidFNumber_1920x1200p_59_94 = 3001,
    eVidFNumber_1920x1200p_60 = 3002,
    eVidFNumber_1920x1200p_II_60 = 3003,
    eVidFNumber_APPLE_1200p_60 = 3004,
    eVidFNumber_1920x1200p_50B = 3005,
    eVidFNumber_1920x1200p_59_94B = 3006,
    eVidFNumber_1920x1200p_60B = 3007,
    eVidFNumber_1920x1440p_60 = 3100,
    eVidFNumber_2048x512p_59_94 = 3200,
    eVidFNumber_2K_Analog_59_94 = 3300,
    eVidFNumber_2048x1080p_23_98 = 3400,
    eVidFNumber_2048x1080p_24 = 3401,
    eVidFNumber_2048x1080p_25 = 3402,
    eVidFNumber_2048x1080p_48 = 3403,
    eVidFNumber_2048x1080p_50 = 3404,
    eVidFNumber_2048x1080p_II_50 = 3405,
    eVidFNumber_2048x1080p_59_94 = 3406,
    eVidFNumber_2048x1080p_60 = 3407,
    eVidFNumber_2048x1080p_II_60 = 3408,
    eVidFNumber_2048x1080p_29_97 = 3409,
    eVidFNumber_2048x1080p_30 = 3410,
    eVidFNumber_2048x1080sF_23_98 = 3411,
    eVidFNumber_2048x1080sF_24 = 3412,
    eVidFNumber_2048x1080sF_25 = 3413,
    eVidFNumber_2048x1080sF_29_97 = 3414,
    eVidFNumber_2048x1080p_59_94_VESA = 3415,
    eVidFNumber_2048x1080p_60_CUST = 3416,
    eVidFNumber_2048x1080p_47_95 = 3417,
    eVidFNumber_2048x1080sF_30 = 3418,
    eVidFNumber_2048x1080p_II_23_98 = 3419,
    eVidFNumber_2048x1080p_II_24 = 3420,
    eVidFNumber_2048x1080p_II_25 = 3421,
    eVidFNumber_2048x1080p_II_48 = 3422,
    eVidFNumber_2048x1200p_59_94 = 3500,
    eVidFNumber_2048x1536p_60 = 3600,
    eVidFNumber_2304x1440p_60 = 3700,
    eVidFNumber_2560x1440p_50 = 3950,
    eVidFNumber_2560x1440p_59_94 = 3951,
    eVidFNumber_2560x1440p_60 = 4000,
    eVidFNumber_2560x1600p_50 = 4090,
    eVidFNumber_2560x1600p_59_94 = 4091,
    eVidFNumber_2560x1600p_60 = 4100,
    eVidFNumber_RS_170_i = 4300,
    eVidFNumber_875_RS_343_i = 4400,
    eVidFNumber_1024x768i_43 = 4500,
    eVidFNumber_1280x1024i_60 = 4600,
    eVidFNumber_LED_1024x768_60 = 4700,
    eVidFNumber_720x480p_WS = 5000,
    eVidFNumber_720x575p_WS = 5001,
};

// The highest format number read from a document or taken from a console
// line; the numbers above it are refused there.
inline constexpr eVidFNumber kMaxVidFNumber = eVidFNumber_LED_1024x768_60;

// The connector a measured signal arrives on.
typedef enum tag_eConnectorType : INT32
{
    eCONN_SDI = 1,
    eCONN_HD15 = 2,
    eCONN_DVI = 3,
    eCONN_NUM_CONNECTOR_TYPES = 4,
} eConnectorType;

// One complete timing. The record enforces nothing; VideoFormatContainer
// validates. In a valid timing H total = H active + H front porch + position
// (sync plus back porch, derived, never stored), likewise vertically, and the
// pixel clock is H total x V total x frame rate / 1 000 000.
typedef struct tag_vidf
{
    char szName[20];             // at most 19 characters and the terminator
    UINT32 uliHorFreq;           // Hz
    UINT16 usiHorSyncPixels;
    UINT16 usiHorActivePixels;
    UINT16 usiHorFrPorchPixels;
    UINT16 usiHorTotalPixels;
    float fVertFreq;             // Hz: frame rate, or field (segment) rate for 'I' and 'S'
    UINT16 usiVertSyncLines;
    UINT16 usiVertActiveLines;
    UINT16 usiVertFrPorchLines;
    UINT16 usiVertTotalLines;    // per frame
    float fPixelClock;           // MHz
    INT8 cHSyncPolarity;         // 'N' or 'P'
    INT8 cVSyncPolarity;
    float fAspectRatio;          // picture width / height
    INT8 cInterlaced;            // 'I', 'P' or 'S'
    eFormatType eType;
    eVidFNumber eFormatNumber;
} vidf;

// Name length limits of a timing.
inline constexpr INT32 kVidFormatNameMin = 1;
inline constexpr INT32 kVidFormatNameMax = 19;
