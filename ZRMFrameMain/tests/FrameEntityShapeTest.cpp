/*
 * Checks that setters generated from the LEVEL_VALUES rows act by kind of row. A refused value
 * changes nothing, and a silent row only stores its value. A deferred row stores the value and
 * marks a change, which FinishChunk reports to observers once.
 */
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/FrameEntity.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// A record whose first value refuses negative numbers.
struct LevelRecord
{
    INT32 m_level = 0;
    INT32 m_other = 0;
    eSysErrors SetLevel(INT32 v)
    {
        if (v < 0)
            return eERR_OUT_OF_RANGE;
        m_level = v;
        return eERR_OK;
    }
    eSysErrors SetOther(INT32 v)
    {
        m_other = v;
        return eERR_OK;
    }
};

struct LevelSetIF
{
    virtual ~LevelSetIF() = default;
    virtual eSysErrors SetLevel(INT32) = 0;
    virtual eSysErrors SetOther(INT32) = 0;
};

// Each row gives a kind, the record setter and its argument type, and FRAME_SETTER expands each
// row inside Level.
#define LEVEL_VALUES(X)                                                                                             \
    X(Deferred, SetLevel, INT32)                                                                                   \
    X(Silent, SetOther, INT32)

class Level : public LevelSetIF, public FrameSubjectInterface
{
public:
    LEVEL_VALUES(FRAME_SETTER)
    void SignalChange() { frameobj::Signal(m_bSettingChange, CHUNK_ME_CARD); }
    // TakeChange clears the flag as it reads it, so the second FinishChunk call in the test sends
    // nothing, and the observer gets the latest level, 4, once.
    void FinishChunk()
    {
        if (frameobj::TakeChange(m_bSettingChange))
            UpdateObserversF(MIXER_KEY_CLIP, "%d", m_record.m_level);
    }
    LevelRecord m_record;

private:
    LevelRecord& Record() { return m_record; }
    // Deferred rows pass the record setter's result through Defer; a refused result, as
    // SetLevel(-1) shows, leaves no group raised.
    eSysErrors StoreAndSignal(eSysErrors result) { return frameobj::Defer(*this, result); }
    bool m_bSettingChange = false;
};

TEST(FrameEntityShape, DeferredSilentAndRefusedRows)
{
    Level level;
    RecordingObserver observer;
    level.RegisterObserver(&observer);
    InitPostCheckVars();

    EXPECT_EQ(level.SetLevel(-1), eERR_OUT_OF_RANGE); // refused: nothing marked
    EXPECT_EQ(level.SetOther(9), eERR_OK);           // silent: stored only
    EXPECT_EQ(level.m_record.m_other, 9);
    EXPECT_TRUE(RaisedGroups().empty());
    level.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());

    EXPECT_EQ(level.SetLevel(3), eERR_OK);
    EXPECT_EQ(level.SetLevel(4), eERR_OK);
    EXPECT_EQ(level.SetLevel(-5), eERR_OUT_OF_RANGE);
    // Two accepted sets raise the group only once, not twice.
    EXPECT_EQ(RaisedGroups(), std::vector{CHUNK_ME_CARD});
    level.FinishChunk();
    level.FinishChunk();
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{MIXER_KEY_CLIP, "4"}}));
}
} // namespace
