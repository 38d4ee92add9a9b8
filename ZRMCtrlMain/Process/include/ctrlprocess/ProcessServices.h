// The services of subsystems that the process's threads call and that are
// built elsewhere: the network-interface manager and the tally results (the
// touch-screen menu's network reports: menuctrl/MenuCtrlInterface.h). Each is reached
// through a free accessor that answers what was installed. Until its
// subsystem installs it, the accessor answers null and the caller skips its
// use, except the network-interface manager, which answers one that finds no
// interfaces (so nothing on the host is changed). Tests install recording
// ones.
#pragma once

#include <array>

#include <QAbstractSocket>
#include <QHostAddress>
#include <QString>


#include "NonVolatileStorage/SystemVars.h"
#include "menuctrl/MenuCtrlInterface.h" // the menu's network reports
#include "frameobj/FrameCommandTypes.h"
#include "platform/Types.h"

// 0 for the interface numbers NIC0 and NIC1, else -9994.
inline int InRangeNic(eNICNum eNIC)
{
    return eNIC == NIC0 || eNIC == NIC1 ? eERR_OK : eERR_OUT_OF_RANGE;
}

// The two network interfaces. Reads come from the host; changes go through
// the process runner.
class BNicManager
{
public:
    virtual ~BNicManager() = default;
    // Empty when the interface does not exist.
    virtual QString getMacAddress(eNICNum eNIC) = 0;
    virtual QHostAddress getActiveNicAddress(eNICNum eNIC, QAbstractSocket::NetworkLayerProtocol eProtocol) = 0;
    virtual QHostAddress getActiveNicNetmask(eNICNum eNIC, QAbstractSocket::NetworkLayerProtocol eProtocol) = 0;
    virtual bool isRunning(eNICNum eNIC) = 0;
    // The kernel's up flag; false when the interface does not exist.
    virtual bool isUp(eNICNum eNIC) = 0;
    virtual bool isStatic(eNICNum eNIC) = 0;
    virtual void restartAutoNegotiation(eNICNum eNIC) = 0;
    // Exchanges the stored data of interfaces 0 and 1 (the newer system
    // generation names them the other way round).
    virtual void swapIFaceData() = 0;
    virtual void down(eNICNum eNIC) = 0;
    virtual void up(eNICNum eNIC) = 0;
    // The interface's configuration becomes static or DHCP; -9994 for an
    // interface number other than 0 and 1, else 0.
    virtual int setModeStatic(eNICNum eNIC) = 0;
    virtual int setModeDHCP(eNICNum eNIC) = 0;
    virtual void setStaticNicAddress(eNICNum eNIC, const QHostAddress& address) = 0;
    virtual void setStaticNicNetmask(eNICNum eNIC, const QHostAddress& netmask) = 0;
    virtual void setStaticNicDefaultGateway(eNICNum eNIC, const QHostAddress& gateway) = 0;
};
// Never null: the installed manager, or one that finds no interfaces.
BNicManager* GetBNicManager();
// Installs a manager (null restores the one that finds none); the previous one.
BNicManager* SetBNicManager(BNicManager* pManager);
// Whether a manager is installed (not the one that finds none).
bool BNicManagerInstalled();

// The tally manager's computed pin actions, for the frame's tally set-up.
class TallyMatchIF
{
public:
    virtual ~TallyMatchIF() = default;
    // Copies taken whole: the evaluation may publish new results meanwhile.
    virtual std::array<eTallyMatchAction, kTallyOutputs> GetMatchResult() = 0;
    virtual std::array<eTallyMatchAction, kTallyOutputs> GetSingleMatchResult() = 0;
};
TallyMatchIF* GetTallyMatch();
void SetTallyMatch(TallyMatchIF* pTally);
