// The kinds of a network remote panel, as the registry stores them and the
// menu assigns them.
#pragma once

enum RemotePanelType : int
{
    rpt_QLN_450 = 17, // the remote panel model
    rpt_Unknown = -17,
};

enum RemotePanelControlType : int
{
    rpct_NoType = -1, // not assigned
    rpct_Aux = 0,     // assigned to an aux output
    rpct_Custom = 1,  // assigned to a custom bus
};
