/*
 * Answers the SDI input's UICON text line. It either answers an XML query or runs save, recall and
 * reset through the command interface, and the last option applied decides the result.
 */
#include "input/SDIInput.h"

#include "cmd/CmdLUT.h"
#include "entity/CmdOptions.h"

eSysErrors SDIInputHandler::HandleUICON(Command* pCmd, SDIInputCmdIF* pCmdIF, SDIInputSetIF* pSIF, SDIInputGetIF*,
                                        SDIInputXMLIF* pXMLIF, SDIInputSetStatusIF*, SDIInputGetStatusIF*,
                                        SDIInputXMLIF* pSXMLIF)
{
    using entity::FlagOption;
    using P = SDIInputSetIF*;
    return entity::QueryOrOptions(*pCmd, pXMLIF, pSXMLIF, pSIF,
                                  FlagOption("save", [pCmdIF](P) { return pCmdIF->Save(); }),
                                  FlagOption("recall", [pCmdIF](P) { return pCmdIF->Recall(); }),
                                  FlagOption("reset", [pCmdIF](P) { return pCmdIF->Reset(); }));
}
