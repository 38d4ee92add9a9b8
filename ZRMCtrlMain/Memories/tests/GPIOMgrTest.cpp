// The GPIO manager: the frame's state words taken over and shown, outputs
// switched for the diagnostics test, refusals.
#include <gtest/gtest.h>

#include "MemoryTestSupport.h"
#include "memories/GPIOMgr.h"

namespace
{
using namespace memtest;
using Sent = RecordingSink::Sent;

// The frame link, keeping the eight states of each output command.
class GPOLink : public RecordingLink
{
public:
    using RecordingLink::RecordingLink;
    // Each output command is recorded as eight characters, output 1 first, before being passed to
    // the recording link. The link's result, including a failure configured in its results, is
    // returned.
    eSysErrors SetGPO(const bool* pbOutputs) override
    {
        std::string states;
        for (int i = 0; i < kGPIOutputs; ++i)
            states += pbOutputs[i] ? '1' : '0';
        sent.push_back(states);
        return RecordingLink::SetGPO(pbOutputs);
    }
    Strings sent;
};

class GPIOFixture : public MemoryFixture
{
protected:
    void SetUp() override
    {
        MemoryFixture::SetUp();
        // The base setup installs the plain recording link, which is replaced here so output
        // commands reach gpoLink.
        GetFrameServices().SetFrameComm(&gpoLink);
    }
    // The menu values expected for a state string: one value per character, with objects numbered
    // from 1.
    static std::vector<Sent> Shown(const char* szProperty, const std::string& values)
    {
        std::vector<Sent> out;
        for (size_t i = 0; i < values.size(); ++i)
            out.push_back({std::to_string(i + 1), szProperty, std::string(1, values[i])});
        return out;
    }
    std::string Outputs() const
    {
        std::string s;
        for (bool b : gpio.GetOutputs())
            s += b ? '1' : '0';
        return s;
    }

    GPOLink gpoLink{log};
    GPIOMgr gpio;
};

TEST_F(GPIOFixture, TheFramesWordsAreTakenOverAndShownOutputByOutput)
{
    // The word 5 is binary 101, so outputs 1 and 3 are on, giving "10100000". The menu is told of
    // each of the 8 outputs.
    EXPECT_EQ(gpio.ObserverUpdate(GPIOSTATE_OUTPUT, "5"), eERR_OK);
    EXPECT_EQ(Outputs(), "10100000");
    EXPECT_EQ(sink.m_sent, Shown("DG_SetGpo", "10100000"));
    sink.m_sent.clear();
    // Input word 9 is binary 1001 over the 4 inputs, so inputs 1 and 4 are on.
    EXPECT_EQ(gpio.ObserverUpdate(GPIOSTATE_INPUT, "9"), eERR_OK);
    EXPECT_EQ(sink.m_sent, Shown("DG_SetGpi", "1001"));
    EXPECT_TRUE(gpoLink.sent.empty()) << "the frame's own state is not sent back";

    // Out of range, not a number, another event: dropped silently.
    sink.m_sent.clear();
    // Words beyond 8 output bits (256) or 4 input bits (16), negatives, non-numbers, an
    // overflowing number, null text and another event all return eERR_OK but change nothing and
    // send nothing.
    for (const auto& [eEvent, szText] : {std::pair{GPIOSTATE_OUTPUT, "256"}, std::pair{GPIOSTATE_INPUT, "16"},
                                         std::pair{GPIOSTATE_OUTPUT, "-1"}, std::pair{GPIOSTATE_OUTPUT, "x"},
                                         std::pair{GPIOSTATE_OUTPUT, "99999999999999999999"},
                                         std::pair{GPIOSTATE_OUTPUT, static_cast<const char*>(nullptr)},
                                         std::pair{SOURCE_ALL, "1"}})
        EXPECT_EQ(gpio.ObserverUpdate(eEvent, szText), eERR_OK);
    EXPECT_TRUE(sink.m_sent.empty());
    EXPECT_EQ(Outputs(), "10100000");
    // Called directly, the same out-of-range words are refused.
    EXPECT_EQ(gpio.UpdateGPO(256), eERR_OUT_OF_RANGE);
    EXPECT_EQ(gpio.UpdateGPI(16), eERR_OUT_OF_RANGE);
}

TEST_F(GPIOFixture, WithoutAMenuTheWordsAreNotTakenOver)
{
    // With no menu sink installed, even in-range words leave the outputs off. The sink is
    // reinstalled afterwards for the rest of the fixture.
    SetFrameValueSink(nullptr);
    EXPECT_EQ(gpio.UpdateGPO(255), eERR_OK);
    EXPECT_EQ(gpio.UpdateGPI(15), eERR_OK);
    EXPECT_EQ(Outputs(), "00000000");
    SetFrameValueSink(&sink);
}

TEST_F(GPIOFixture, AnOutputSwitchedForTheTestSendsAllEightStates)
{
    // SetGPO numbers outputs from 1, so output 2 is the second character and output 8 the last.
    EXPECT_EQ(gpio.SetGPO(2, true, true), eERR_OK);
    EXPECT_EQ(gpio.SetGPO(8, true, true), eERR_OK);
    EXPECT_EQ(gpio.SetGPO(8, false, true), eERR_OK);
    EXPECT_EQ(gpoLink.sent, (Strings{"01000000", "01000001", "01000000"}));
    EXPECT_EQ(sink.m_sent, (std::vector<Sent>{{"2", "DG_SetGpo", "1"}, {"8", "DG_SetGpo", "1"}, {"8", "DG_SetGpo", "0"}}));

    sink.m_sent.clear();
    gpoLink.sent.clear();
    // Output 0 and output 9 are refused before any command is sent or any menu value is shown.
    EXPECT_EQ(gpio.SetGPO(0, true, true), eERR_OUT_OF_RANGE);
    EXPECT_EQ(gpio.SetGPO(9, true, true), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(gpoLink.sent.empty());
    EXPECT_TRUE(sink.m_sent.empty());

    // A refused command: the state stays changed, the menu is not told.
    gpoLink.results["SetGPO"] = eERR_TIMEOUT;
    // The link refuses with eERR_TIMEOUT. Output 3 stays on in the manager's state, but the menu
    // is not told.
    EXPECT_EQ(gpio.SetGPO(3, true, true), eERR_TIMEOUT);
    EXPECT_EQ(Outputs(), "01100000");
    EXPECT_TRUE(sink.m_sent.empty());

    sink.m_sent.clear();
    // The menu is sent all 8 outputs, including the refused output 3, and then all 4 inputs.
    EXPECT_EQ(gpio.InitMenuGPIO(), eERR_OK);
    std::vector<Sent> expected = Shown("DG_SetGpo", "01100000");
    for (const Sent& s : Shown("DG_SetGpi", "0000"))
        expected.push_back(s);
    EXPECT_EQ(sink.m_sent, expected);
}

TEST_F(GPIOFixture, TheManagerFollowsTheFramesGPIOEntity)
{
    GetGPIOMgr()->RegisterObservers();
    // GPO state 3 sets the two lowest bits, so outputs[1] is on and outputs[2] is off.
    m_pFrame->GetSystemCard()->GetGPIOSetStatusIF()->SetGPOState(3);
    EXPECT_EQ(GetGPIOMgr()->GetOutputs()[1], true);
    EXPECT_EQ(GetGPIOMgr()->GetOutputs()[2], false);
    // The index check counts from 0, so 7 is the last valid index, whereas SetGPO above takes 1 to
    // 8.
    EXPECT_EQ(GPIOMgr::InRangeGPOIdx(7), eERR_OK);
    EXPECT_EQ(GPIOMgr::InRangeGPOIdx(8), eERR_OUT_OF_RANGE);
    EXPECT_EQ(GPIOMgr::InRangeGPO_bits(-1), eERR_OUT_OF_RANGE);
    EXPECT_EQ(GPIOMgr::InRangeGPI_bits(15), eERR_OK);
}
} // namespace
