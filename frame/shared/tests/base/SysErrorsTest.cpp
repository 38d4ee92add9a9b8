/*
 * Pins the enum's member count and the numeric value of selected eSysErrors codes. Failure codes
 * stay negative in their bands, eERR_OK stays 0, and codes such as eERR_VALUE_ALREADY_SET and
 * eERR_RECONNECT_OK stay positive. Any renumbering or added member breaks these checks.
 */
#include <gtest/gtest.h>

#include "base/SysErrors.h"

TEST(SysErrors, BandsAndValues)
{
    EXPECT_EQ(kSysErrorsMemberCount, 138);
    struct Row
    {
        eSysErrors code;
        int value;
    };
    const Row rows[] = {
        {eERR_FAILED, -9999},
        {eERR_NO_IMPLEMENTOR, -9984},
        {eERR_NOT_SET, -9983},
        {eERR_TX_TIMEOUT, -9300},
        {eERR_CMD_NOT_FOUND, -9000},
        {eERR_NV_FPGA_FILE_READ_FAILURE, -8492},
        {eERR_CLASS_INSTANTIATE_FAILED, -7993},
        {eERR_HARDWARE_FAILURE_START, -7000},
        {eERR_HARDWARE_FAILURE_END, -6973},
        {eERR_DRV_INVALID, -6971},
        {eERR_BOARD_NOT_CONNECTED, -5992},
        {eERR_VIDFMT_DUPLICATE_NAME_FOUND, -4975},
        {eERR_PRESET_NUM_EMPTY, -3993},
        {eERR_VIDSIG_UNKNOWN, -3000},
        {eERR_SECTIONNAME_MISMATCH, -2499},
        {eERR_I2C_DEV_UNAVAILABLE, -1995},
        {eERR_OK, 0},
        {eERR_VALUE_ALREADY_SET, 1},
        {eERR_CARD_REPROGRAMMED, 100},
        {eERR_RECONNECT_OK, 700},
    };
    for (const Row& r : rows)
        EXPECT_EQ(static_cast<int>(r.code), r.value);
    // The enum must also stay exactly four bytes wide.
    static_assert(sizeof(eSysErrors) == 4);
}
