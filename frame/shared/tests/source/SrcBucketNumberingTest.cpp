/*
 * Checks the mapping between source bucket numbers and module, slot and output triples, and the
 * mix-effect, screen and role predicates on a bucket. Output buckets must survive a round trip
 * through their triple. The reverse lookup needs a preview flag because one triple can name two
 * buckets. Buckets 36 to 38 are tied to mix-effects instead, and out-of-table numbers map to -1 or
 * to Unknown_Module, SlotNum_Invalid and output 0.
 */
#include <gtest/gtest.h>

#include "source/SrcBucketNumbering.h"

// Aux slot 13 output 7 names bucket 29 as program and 68 as preview, so the flag from
// IsAuxPreviewBucket picks the side, and each bucket here is exactly one of program or preview.
TEST(SrcBucketNumbering, EveryOutputBucketRoundTrips)
{
    for (int b = 0; b <= 74; ++b)
    {
        if (b >= 36 && b <= 38)
            continue;
        ModuleType m = Unknown_Module;
        SlotNumber s = SlotNum_Invalid;
        UINT32 out = 99;
        TranslateSrcBucketToModuleSlotOutIndex(static_cast<UINT8>(b), &m, &s, &out);
        EXPECT_EQ(TranslateModuleSlotOutIndexToSrcBucket(m, s, out, IsAuxPreviewBucket(static_cast<UINT8>(b))), b)
            << "bucket " << b;
        EXPECT_NE(IsAuxProgramBucket(static_cast<UINT8>(b)), IsAuxPreviewBucket(static_cast<UINT8>(b))) << b;
    }
}

TEST(SrcBucketNumbering, TriplesToBuckets)
{
    struct Row
    {
        ModuleType module;
        int slot;
        UINT32 out;
        bool preview;
        INT32 bucket;
    };
    // Aux slots 11 to 13 with outputs 0 to 7 map to buckets, so slot 10, slot 14 and output 8 give
    // -1. Universal slot 13 output 2, mixer slot 8 output 6, a multiviewer and a native input also
    // give -1.
    const Row rows[] = {
        {Crosspoint_Mixer_Module, 0, 5, false, 5},   {Crosspoint_Mixer_Module, 3, 0, true, 39},
        {Crosspoint_Mixer_Module, 8, 6, false, -1},  {Aux_Output_Module, 11, 0, false, 6},
        {Aux_Output_Module, 13, 7, false, 29},       {Aux_Output_Module, 13, 7, true, 68},
        {Aux_Output_Module, 10, 0, false, -1},       {Aux_Output_Module, 14, 0, false, -1},
        {Aux_Output_Module, 11, 8, false, -1},       {Universal_Output_Module, 11, 0, false, 30},
        {Universal_Output_Module, 12, 1, true, 72},  {Universal_Output_Module, 13, 2, false, -1},
        {Multiviewer_Module, 11, 0, false, -1},      {Native_Input_Module, 1, 0, false, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TranslateModuleSlotOutIndexToSrcBucket(r.module, static_cast<SlotNumber>(r.slot), r.out, r.preview),
                  r.bucket)
            << r.module << "/" << r.slot << "/" << r.out;
}

TEST(SrcBucketNumbering, MixEffectAndOutOfTableBuckets)
{
    struct Row
    {
        int bucket;
        ModuleType module;
        SlotNumber slot;
        UINT32 out;
        eME me;
        eUOScreen screen;
        bool nac, uoc, program, preview;
    };
    // Buckets 36 to 38 sit on mixer slot 8 outputs 0 to 2 and carry an ME. Bucket 2 shares slot 8
    // output 2 with bucket 38 but has no ME and is a program bucket.
    const Row rows[] = {
        {36, Crosspoint_Mixer_Module, SlotNum_8, 0, eME_HME, eUOScreen_None, false, false, false, false},
        {37, Crosspoint_Mixer_Module, SlotNum_8, 1, eME_FME0, eUOScreen_None, false, false, false, false},
        {38, Crosspoint_Mixer_Module, SlotNum_8, 2, eME_FME1, eUOScreen_None, false, false, false, false},
        {75, Unknown_Module, SlotNum_Invalid, 0, eME_None, eUOScreen_None, false, false, false, false},
        {255, Unknown_Module, SlotNum_Invalid, 0, eME_None, eUOScreen_None, false, false, false, false},
        {30, Universal_Output_Module, SlotNum_11, 0, eME_None, eUOScreen_Slot11_Ch0, false, true, true, false},
        {74, Universal_Output_Module, SlotNum_13, 1, eME_None, eUOScreen_Slot13_Ch1, false, true, false, true},
        {45, Aux_Output_Module, SlotNum_11, 0, eME_None, eUOScreen_None, true, false, false, true},
        {2, Crosspoint_Mixer_Module, SlotNum_8, 2, eME_None, eUOScreen_None, false, false, true, false},
    };
    for (const Row& r : rows)
    {
        const UINT8 b = static_cast<UINT8>(r.bucket);
        // Seeded with values no row expects, so each translation must write its outputs. This
        // holds even for buckets 75 and 255, which answer Unknown_Module, SlotNum_Invalid, output
        // 0, eME_None and eUOScreen_None.
        ModuleType m = Native_Input_Module;
        SlotNumber s = SlotNum_1;
        UINT32 out = 99;
        TranslateSrcBucketToModuleSlotOutIndex(b, &m, &s, &out);
        EXPECT_EQ(m, r.module) << r.bucket;
        EXPECT_EQ(s, r.slot) << r.bucket;
        EXPECT_EQ(out, r.out) << r.bucket;
        eME me = eME_AUX;
        TranslateSrcBucketToMEType(b, &me);
        EXPECT_EQ(me, r.me) << r.bucket;
        eUOScreen screen = eUOScreen_Slot12_Ch0;
        TranslateSrcBucketToUOScreen(b, &screen);
        EXPECT_EQ(screen, r.screen) << r.bucket;
        EXPECT_EQ(IsSrcBucketForNAC(b), r.nac) << r.bucket;
        EXPECT_EQ(IsSrcBucketForUOC(b), r.uoc) << r.bucket;
        EXPECT_EQ(IsAuxProgramBucket(b), r.program) << r.bucket;
        EXPECT_EQ(IsAuxPreviewBucket(b), r.preview) << r.bucket;
    }
    // The reverse ME lookup gives 36 for HME and 38 for FME1, while eME_AUX and eME_None have no
    // bucket.
    EXPECT_EQ(TranslateMETypeToSrcBucket(eME_HME), 36);
    EXPECT_EQ(TranslateMETypeToSrcBucket(eME_FME1), 38);
    EXPECT_EQ(TranslateMETypeToSrcBucket(eME_AUX), -1);
    EXPECT_EQ(TranslateMETypeToSrcBucket(eME_None), -1);
}
