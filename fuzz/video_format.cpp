// Arbitrary timings through the validating editor, the settings' sample-clock
// rescaling and tri-level adjustment, the format look-ups, the XML round trip
// and VFS console lines. Invariants: no crash or undefined behaviour, a
// refused value never changes the timing, an accepted value is stored.
//
// Input: byte 0 picks the starting timing (below 200: a standard format by
// table index; otherwise the next sizeof(vidf) bytes as a raw record). Then
// operations of five bytes each: an opcode and a little-endian 32-bit value.
// Opcode 0xFF ends the list: the remaining bytes are one VFS line.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "platform/Log.h"
#include "platform/VideoFormatsStd.h"
#include "video/VideoFormatContainer.h"
#include "video/VideoFormatHandler.h"
#include "video/VideoFormatsMgr.h"
#include "xml/FrameXMLData.h"

namespace
{
// Aborts on a broken invariant, so that libFuzzer reports it as a crash and keeps the input that
// caused it.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Installs an empty log sink when constructed; the entry point holds it as a function static, so
// the sink is set once, before the first input runs.
struct QuietLog
{
    QuietLog() { SetLogSink([](const LogLine&) {}); }
};

struct NullCmdIF : VideoFormatCmdIF
{
    eSysErrors SetDefaultsWithSameVFS() override { return eERR_OK; }
    eSysErrors SetFormatByName(const char*) override { return eERR_OK; }
    eSysErrors SetFormatByFormatNumber(eVidFNumber) override { return eERR_OK; }
};

// Reinterprets the 32 bits of an operation's value as a float through memcpy, so operations can
// reach NaN, infinities and denormals as well as ordinary values; 0x3F800000 gives 1.0f.
float AsFloat(UINT32 bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Compares the whole record byte for byte, so a refused setter that touched any field shows up,
// not just the field it was given.
bool SameRecord(VideoFormatContainer& c, const vidf& before)
{
    return std::memcmp(c.FormatGetVideoFormatStruct(), &before, sizeof before) == 0;
}

// A validating setter: refused leaves the record, accepted stores the value.
template <typename T, typename Get>
void Validated(VideoFormatContainer& c, eSysErrors (VideoFormatContainer::*set)(T), T value, Get get)
{
    // Copied before the call, so that a refusal can be compared against the record as it stood.
    const vidf before = *c.FormatGetVideoFormatStruct();
    const eSysErrors e = (c.*set)(value);
    // A negative result is taken as a refusal; any other result counts as accepted, and the getter
    // must then return exactly the value passed.
    if (e < 0)
        Check(SameRecord(c, before));
    else
        Check(get(c) == value);
}

void RunOp(VideoFormatContainer& c, UINT8 op, UINT32 v)
{
    // The narrower types keep the low bits: v = 0x12345678 gives u16 0x5678 and i8 0x78.
    const UINT16 u16 = static_cast<UINT16>(v);
    const INT8 i8 = static_cast<INT8>(v);
    UINT16 a = 0, b = 0;
    INT32 p = 0, q = 0;
    using C = VideoFormatContainer;
    // Opcodes 31, 63, 95 and so on fall to the XML round trip; 0xFF would too, but the caller
    // stops at it before RunOp is reached.
    switch (op % 32)
    {
    case 0: Validated(c, &C::FormatSetHorSyncPixels, u16, [](C& k) { return k.FormatGetHorSyncPixels(); }); break;
    case 1: Validated(c, &C::FormatSetHorActivePixels, u16, [](C& k) { return k.FormatGetHorActivePixels(); }); break;
    case 2: Validated(c, &C::FormatSetHorTotalPixels, u16, [](C& k) { return k.FormatGetHorTotalPixels(); }); break;
    case 3:
        Validated(c, &C::FormatSetHorPositionPixels, static_cast<INT32>(v),
                  [](C& k) { return k.FormatGetHorPositionPixels(); });
        break;
    case 4: Validated(c, &C::FormatSetVertSyncLines, u16, [](C& k) { return k.FormatGetVertSyncLines(); }); break;
    case 5: Validated(c, &C::FormatSetVertActiveLines, u16, [](C& k) { return k.FormatGetVertActiveLines(); }); break;
    case 6: Validated(c, &C::FormatSetVertTotalLines, u16, [](C& k) { return k.FormatGetVertTotalLines(); }); break;
    case 7:
        Validated(c, &C::FormatSetVertPositionLines, static_cast<INT32>(v),
                  [](C& k) { return k.FormatGetVertPositionLines(); });
        break;
    case 8:
    {
        const float f = AsFloat(v);
        const vidf before = *c.FormatGetVideoFormatStruct();
        // For an accepted frequency only the range is checked, not that it is stored; an accepted
        // NaN fails the check, since its comparisons are false.
        if (c.FormatSetVertFreq(f) < 0)
            Check(SameRecord(c, before));
        else
            Check(f >= 20.0f && f <= 140.0f);
        break;
    }
    case 9: Validated(c, &C::FormatSetHSyncPolarity, i8, [](C& k) { return k.FormatGetHSyncPolarity(); }); break;
    case 10: Validated(c, &C::FormatSetVSyncPolarity, i8, [](C& k) { return k.FormatGetVSyncPolarity(); }); break;
    case 11:
    {
        const float f = AsFloat(v);
        const vidf before = *c.FormatGetVideoFormatStruct();
        // As for case 8, an accepted aspect ratio must lie in 0 to 1000, so an accepted NaN or
        // infinity fails the check.
        if (c.FormatSetAspectRatio(f) < 0)
            Check(SameRecord(c, before));
        else
            Check(f >= 0.0f && f <= 1000.0f);
        break;
    }
    case 12: Validated(c, &C::FormatSetInterlaced, i8, [](C& k) { return k.FormatGetInterlaced(); }); break;
    // Cases 13 to 22 check nothing themselves; only a crash or a sanitizer report counts against
    // them.
    case 13: c.FormatSetHorFrPorchPixels(u16); break;
    case 14: c.FormatSetVertFrPorchLines(u16); break;
    case 15: c.FormatSetPixelClock(AsFloat(v)); break;
    case 16: c.FormatSetHorFreq(v); break;
    case 17: c.FormatSetType(static_cast<eFormatType>(v)); break;
    case 18: c.FormatSetVidFNumber(static_cast<eVidFNumber>(v)); break;
    case 19: c.CalcPixelClk(); break;
    case 20: c.CheckMinMaxAll(); break;
    case 21: c.FormatConvertToProgressive(); break;
    case 22: c.TestFormatClass(); break;
    case 23:
        // a, b, p and q are scratch outputs; each pair of calls overwrites the last.
        c.FormatGetHorTotalPixelsMinMax(&a, &b, AsFloat(v));
        c.FormatGetVertTotalLinesMinMax(&a, &b, AsFloat(v));
        c.FormatGetHPosMinMax(&p, &q);
        c.FormatGetVPosMinMax(&p, &q);
        break;
    // The top half of v becomes the first argument, and the product wraps modulo 2^32: v =
    // 0x00010001 gives 1 and 518987503.
    case 24: c.GetVideoFormatSettings().SetToMaxSampleClock(v >> 16, v * 7919u); break;
    case 25: c.GetVideoFormatSettings().ReduceToMaxSampleClock(0, v); break;
    case 26: c.GetVideoFormatSettings().AdjustForTriLevelSync(); break;
    case 27: c.GetVideoFormatSettings().InitVidFNumber(); break;
    case 28:
    {
        // The pixel aspect ratio must stay finite and non-negative whatever the timing has become.
        const float par = c.FormatGetPixelAspectRatio();
        Check(std::isfinite(par) && par >= 0.0f);
        (void)c.FormatGetHRate();
        break;
    }
    case 29:
    {
        VideoFormatSettings guess;
        // v % 5 gives a connector type from 0 to 4; the low half of v is passed for both trailing
        // arguments.
        GetVideoFormatMgr()->BestGuess(static_cast<eConnectorType>(v % 5), c.FormatGetHorTotalPixels(),
                                       c.FormatGetVertTotalLines(), c.FormatGetHorFreq(),
                                       static_cast<char>(c.FormatGetInterlaced()), guess, u16, u16);
        break;
    }
    case 30:
    {
        std::string name;
        GetVideoFormatMgr()->MatchToFormatWithH_V_FRate(c.FormatGetHorActivePixels(), c.FormatGetVertActiveLines(),
                                                        c.FormatGetVertFreq(),
                                                        static_cast<char>(c.FormatGetInterlaced()), &name);
        break;
    }
    default:
    {
        // XML round trip into a second editor.
        eSysErrors e = eERR_OK;
        // Built with no text, as an empty document for the container to write its settings into.
        FrameXMLData doc(static_cast<const char*>(nullptr), &e);
        c.ToXML(doc, XML_QUERY_SETTINGS, false);
        VideoFormatContainer back;
        // The second container is never compared with the first; only parsing what was written is
        // exercised.
        VideoFormatHandler().ProcessXMLSettings(doc, &back, nullptr);
        break;
    }
    }
}

void RunVFS(VideoFormatContainer& c, const uint8_t* data, size_t size)
{
    // A NUL is appended, so the line is terminated even when the input holds none.
    std::vector<char> line(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    line.push_back('\0');
    // One slot more than kMaxCmdArgs, all null, so the argument list ends with a null pointer even
    // at the largest count.
    char* argv[kMaxCmdArgs + 1] = {};
    int argc = 0;
    getArgs(line.data(), &argc, argv);
    Command cmd(eCMD_FRAME_VFS, argc, argv, nullptr, nullptr);
    // A copy of the container's settings, so that what the console command changes lands in the
    // copy.
    VideoFormatSettings target = c.GetVideoFormatSettings();
    VideoFormatStatus status;
    NullCmdIF cmdIF;
    VideoFormatHandler().ProcessCmd(&cmd, &cmdIF, &target, &c, &c, &status, &status, &status);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietLog quiet;
    if (size == 0)
        return 0;
    size_t pos = 1;
    vidf start{};
    // A raw record needs both a first byte of 200 or more and enough bytes; otherwise even 205
    // picks a standard format, by 205 modulo the table size.
    if (data[0] < 200 || size < 1 + sizeof(vidf))
    {
        const INT32 index = data[0] % VideoFormatsStd::GetTableSize();
        eSysErrors e;
        VideoFormatSettings std(static_cast<eVidFNumber>(VideoFormatsStd::GetEntry(index)->iFormatNumber), &e);
        start = *std.FormatGetVideoFormatStruct();
    }
    else
    {
        // pos moves past the raw record, so the operations begin right after it.
        std::memcpy(&start, data + 1, sizeof start);
        pos += sizeof start;
    }
    eSysErrors e;
    VideoFormatContainer c(start, &e);
    int ops = 0;
    // At most 64 operations, which bounds the time spent on one input.
    while (pos < size && ops < 64)
    {
        const UINT8 op = data[pos++];
        if (op == 0xFF)
        {
            RunVFS(c, data + pos, size - pos);
            break;
        }
        UINT32 v = 0;
        // Little-endian, and a short tail leaves the high bytes zero: the two last bytes 0x01 0x02
        // give v = 0x0201.
        for (int i = 0; i < 4 && pos < size; ++i)
            v |= static_cast<UINT32>(data[pos++]) << (8 * i);
        RunOp(c, op, v);
        ++ops;
    }
    return 0;
}
