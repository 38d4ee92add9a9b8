// The card positions of the frame root: each kind of card (or part of the
// frame) that the root settings, the root status and the frame handler hold,
// named once with its shape and count. The root's interfaces, records and
// walks expand this list.
//
//   X(Kind, One | Table, count)
//
// A kind K has the family K##XMLIF, K##SetIF, K##GetIF, K##SetStatusIF,
// K##GetStatusIF, K##CmdIF, K##Settings, K##Status and K##Handler. A Table
// kind is numbered by instance (its getters take the index); every getter
// answers null for an index past the count.
#pragma once

#include <array>

#include "card/SystemCard.h"
#include "dve/DVECard.h"
#include "input/NICard.h"
#include "input/UICard.h"
#include "mixer/MECard.h"
#include "mv/MVCard.h"
#include "outcard/NACard.h"
#include "outcard/UOCard.h"
#include "output/Widescreen.h"
#include "platform/Types.h"
#include "source/Buckets.h"
#include "still/StillStoreMgr.h"
#include "video/VideoFormatHandler.h"
#include "video/VideoFormatSettings.h"

#define FRAME_CHILDREN(X)                                                                                         \
    X(SystemCard, One, 1)                                                                                         \
    X(MECard, One, 1)                                                                                             \
    X(NICard, Table, 4)                                                                                           \
    X(UICard, Table, 6)                                                                                           \
    X(UOCard, Table, 3)                                                                                           \
    X(DVECard, Table, 2)                                                                                          \
    X(NACard, Table, 3)                                                                                           \
    X(MVCard, One, 1)                                                                                             \
    X(VideoFormat, One, 1)                                                                                        \
    X(Buckets, One, 1)                                                                                            \
    X(Widescreen, Table, 3)                                                                                       \
    X(StillStoreMgr, One, 1)

// The parameter list and the argument of a getter of each shape.
#define FRAME_PARAM_One
#define FRAME_PARAM_Table unsigned char index
#define FRAME_ARG_One
#define FRAME_ARG_Table index
// The element `index` of a member of each shape, or null past the count.
#define FRAME_ELEMENT_One(member, count) (&(member))
#define FRAME_ELEMENT_Table(member, count) (index < (count) ? &(member)[index] : nullptr)
// A member of each shape.
#define FRAME_MEMBER_One(type, name, count) type name;
#define FRAME_MEMBER_Table(type, name, count) std::array<type, count> name;

// The interfaces' child getters.
#define FRAME_CHILD_XML_IF(K, shape, n) virtual K##XMLIF* Get##K##XMLIF(FRAME_PARAM_##shape) = 0;
#define FRAME_CHILD_SET_IF(K, shape, n) virtual K##SetIF* Get##K##SetIF(FRAME_PARAM_##shape) = 0;
#define FRAME_CHILD_GET_IF(K, shape, n) virtual K##GetIF* Get##K##GetIF(FRAME_PARAM_##shape) = 0;
#define FRAME_CHILD_SET_STATUS_IF(K, shape, n) virtual K##SetStatusIF* Get##K##SetStatusIF(FRAME_PARAM_##shape) = 0;
#define FRAME_CHILD_GET_STATUS_IF(K, shape, n) virtual K##GetStatusIF* Get##K##GetStatusIF(FRAME_PARAM_##shape) = 0;
#define FRAME_CHILD_CMD_IF(K, shape, n) virtual K##CmdIF* Get##K##CmdIF(FRAME_PARAM_##shape) = 0;

// The kinds, for the walks' orders.
enum class FrameChild : UINT8
{
#define FRAME_CHILD_ENUM(K, shape, n) K,
    FRAME_CHILDREN(FRAME_CHILD_ENUM)
#undef FRAME_CHILD_ENUM
};
