// A receive channel of a frame link: its parser, receive buffer and console
// object. A plain record: whoever fills it frees what it points at.
#pragma once

#include "platform/Types.h"

class CmdParser;
class UserInterface;

typedef struct tag_sUIComm
{
    CmdParser* m_Parser = nullptr;
    char* m_sRxBuf = nullptr;
    INT32 m_iRxBufTotalSize = 0;
    UserInterface* m_pUI = nullptr;
} sUIComm;
