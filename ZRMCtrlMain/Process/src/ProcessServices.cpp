#include "ctrlprocess/ProcessServices.h"

#include <atomic>

namespace
{

// The network-interface manager until the real one is installed: no
// interface exists, so the main loop configures none and the interface
// watch ends at once; a change asked for anyway is not made.
class NoNetworkInterfaces : public BNicManager
{
public:
    QString getMacAddress(eNICNum) override { return {}; }
    QHostAddress getActiveNicAddress(eNICNum, QAbstractSocket::NetworkLayerProtocol) override { return {}; }
    QHostAddress getActiveNicNetmask(eNICNum, QAbstractSocket::NetworkLayerProtocol) override { return {}; }
    bool isRunning(eNICNum) override { return false; }
    bool isUp(eNICNum) override { return false; }
    bool isStatic(eNICNum) override { return false; }
    void restartAutoNegotiation(eNICNum) override {}
    void swapIFaceData() override {}
    void down(eNICNum) override {}
    void up(eNICNum) override {}
    int setModeStatic(eNICNum eNIC) override { return InRangeNic(eNIC); }
    int setModeDHCP(eNICNum eNIC) override { return InRangeNic(eNIC); }
    void setStaticNicAddress(eNICNum, const QHostAddress&) override {}
    void setStaticNicNetmask(eNICNum, const QHostAddress&) override {}
    void setStaticNicDefaultGateway(eNICNum, const QHostAddress&) override {}
};

NoNetworkInterfaces g_noInterfaces;
std::atomic<BNicManager*> g_pNicManager{&g_noInterfaces};
std::atomic<TallyMatchIF*> g_pTally{nullptr};

} // namespace

BNicManager* GetBNicManager() { return g_pNicManager.load(); }

BNicManager* SetBNicManager(BNicManager* pManager)
{
    return g_pNicManager.exchange(pManager ? pManager : &g_noInterfaces);
}

bool BNicManagerInstalled() { return g_pNicManager.load() != &g_noInterfaces; }

TallyMatchIF* GetTallyMatch() { return g_pTally.load(); }
void SetTallyMatch(TallyMatchIF* pTally) { g_pTally.store(pTally); }
