// The controller program. Everything it does lives in the process library
// (ctrlprocess/ControllerProcess.h); its one optional argument is the port
// of the text-command console, and its host settings come from its
// environment (HostSettingsFromEnvironment).
#include <utility>

#include "ctrlprocess/ControllerProcess.h"

int main(int argc, char** argv)
{
    ControllerSetup setup;
    setup.settings = HostSettingsFromEnvironment();
    return RunController(argc, argv, std::move(setup));
}
