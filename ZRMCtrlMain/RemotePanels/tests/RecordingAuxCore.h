// A controller core for the remote aux panels' tests: it answers what each
// aux output carries, which standard position is lit for it and which
// outputs belong to an aux mixer, and records every route a press asks for,
// one line each.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "RecordingCtrlMainOps.h"

class AuxCore : public RecordingCtrlMainOps
{
public:
    AuxCore() : RecordingCtrlMainOps([](const std::string&) {}) {}
    CtrlBusElement GetAUXOutputInfo(int iAux) override { return onAir[size_t(iAux)]; }
    int SendRemoteAuxInputChange(int iAux, const CtrlBusElement& element, int iButton) override
    {
        routes.push_back(std::to_string(iAux) + " " + element.Describe() + " " + std::to_string(iButton));
        return 0;
    }
    tag_eSysErrors SendRemoteAuxInputButtonPush(int iAux, int iButton) override
    {
        routes.push_back("push " + std::to_string(iAux) + " " + std::to_string(iButton));
        return eERR_OK;
    }
    tag_eSysErrors GetSelectedRemotePanelButtonFromAuxOut(int iAux, int* piButton) override
    {
        const auto it = selected.find(iAux);
        if (it != selected.end())
            *piButton = it->second;
        return eERR_OK;
    }
    bool isAuxMixer(int iAux) override { return mixers.count(iAux) != 0; }

    CtrlBusElement onAir[30];
    std::map<int, int> selected;
    std::set<int> mixers;
    std::vector<std::string> routes;
};
