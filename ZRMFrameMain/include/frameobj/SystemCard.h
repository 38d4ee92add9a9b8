// The system card (slot 14): the chassis health it reports, and its children:
// the network interface (Enet), tally, the video reference and GPIO. The card
// reports at once, inside its setters, and takes no part in chunks.
#pragma once

#include <string>

#include "card/SystemCard.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/GPIO.h"
#include "frameobj/VidRef.h"
#include "base/ModelTypes.h"

// The network interface stores nothing: it relays the MAC address, the net
// mask (both as given) and the DHCP mode to its observers. One operation of a
// name serves both the settings and the status facet.
class Enet : public EnetSetIF, public EnetCmdIF, public EnetSetStatusIF, public FrameSubjectInterface
{
public:
    eSysErrors SetIPAddress(::entity::ArgOf<std::string>) override { return eERR_OK; }
    eSysErrors SetNetMask(::entity::ArgOf<std::string> value) override;
    eSysErrors SetGateway(::entity::ArgOf<std::string>) override { return eERR_OK; }
    eSysErrors SetDHCPMode(Mode value) override;
    eSysErrors Reset() override { return eERR_OK; }
    eSysErrors SetMACAddress(::entity::ArgOf<std::string> value) override;
};

// Tally is worked out by the controller: the commands do nothing; the state
// word the frame reports is stored in the mirror, silently.
class Tally : public TallySetIF, public TallyCmdIF, public TallySetStatusIF
{
public:
    explicit Tally(TallyStatus& status) : m_rStatus(status) {}

    eSysErrors Set(UINT32) override { return eERR_OK; }
    eSysErrors Clear(UINT32) override { return eERR_OK; }
    eSysErrors SetState(UINT32 value) override { return m_rStatus.SetState(value); }

private:
    TallyStatus& m_rStatus;
};

// The card's own values, each once: reported at once with "%d", or silent.
#define FRAME_SYSTEM_CARD_VALUES(NOW, QUIET)                                                                \
    NOW(SetCardState, CardState, SYS_CARD_STATE)                                                             \
    QUIET(Silent, SetRearCardState, RearCardState)                                                                \
    NOW(SetCodeState, CodeState, SYS_CARD_CODE_STATE)                                                        \
    QUIET(Silent, SetHWCardID, UINT8)                                                                             \
    QUIET(Silent, SetHWCardFab, UINT8)                                                                            \
    QUIET(Silent, SetHWCardAssembly, UINT8)                                                                       \
    QUIET(Silent, SetHWRearCardID, UINT8)                                                                         \
    QUIET(Silent, SetPowerState, UINT8)                                                                           \
    QUIET(Silent, SetFanAlert, UINT8)                                                                             \
    NOW(SetFanTrayPresent, UINT8, FAN_TRAY_STATE)                                                            \
    NOW(SetCompactFlashPresent, UINT8, SYS_COMPACT_FLASH_STATE)                                              \
    NOW(SetDDRMemoryPresent, UINT8, SYS_DDR_MEMORY_STATE)

class SystemCard : public SystemCardSetIF, public SystemCardCmdIF, public SystemCardSetStatusIF,
                   public FrameSubjectInterface
{
public:
    SystemCard(SystemCardSettings& settings, SystemCardStatus& status);
    SystemCard(const SystemCard&) = delete;
    SystemCard& operator=(const SystemCard&) = delete;

    EnetSetIF* GetEnetSetIF() override { return &m_Enet; }
    TallySetIF* GetTallySetIF() override { return &m_Tally; }
    VidRefSetIF* GetVidRefSetIF() override { return &m_VidRef; }
    GPIOSetIF* GetGPIOSetIF() override { return &m_GPIO; }

    // The frame keeps its own log.
    eSysErrors ClearDebugLog() override { return eERR_OK; }
    EnetCmdIF* GetEnetCmdIF() override { return &m_Enet; }
    TallyCmdIF* GetTallyCmdIF() override { return &m_Tally; }
    VidRefCmdIF* GetVidRefCmdIF() override { return &m_VidRef; }
    GPIOCmdIF* GetGPIOCmdIF() override { return &m_GPIO; }

    FRAME_SYSTEM_CARD_VALUES(FRAME_IMMEDIATE_SETTER, FRAME_SETTER)
    EnetSetStatusIF* GetEnetSetStatusIF() override { return &m_Enet; }
    TallySetStatusIF* GetTallySetStatusIF() override { return &m_Tally; }
    VidRefSetStatusIF* GetVidRefSetStatusIF() override { return &m_VidRef; }
    GPIOSetStatusIF* GetGPIOSetStatusIF() override { return &m_GPIO; }
    // Power supply 0 or 1 of the mirror (no entity: they report nothing);
    // null for any other number.
    PowerSupplySetStatusIF* GetPowerSupplySetStatusIF(UINT8 index) override;

    Enet& GetEnet() { return m_Enet; }
    Tally& GetTally() { return m_Tally; }
    VidRef& GetVidRef() { return m_VidRef; }
    GPIO& GetGPIO() { return m_GPIO; }

private:
    SystemCardStatus& Record() { return m_rStatus; }
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        return frameobj::ReportStored(*this, eEvent, value, store(m_rStatus));
    }

    [[maybe_unused]] SlotNumber m_uSlotNumber;
    VidRef m_VidRef;
    [[maybe_unused]] SystemCardSettings& m_rSettings;
    SystemCardStatus& m_rStatus;
    Enet m_Enet;
    Tally m_Tally;
    GPIO m_GPIO;
};
