// The controller program. Everything it does lives in the process library
// (ctrlprocess/ControllerProcess.h); its one optional argument is the port
// of the text-command console.
#include "ctrlprocess/ControllerProcess.h"

int main(int argc, char** argv)
{
    return RunController(argc, argv);
}
