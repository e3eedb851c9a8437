// The section writers' encoding: each takes a page's values (PageValues.h) and
// the loaded values, writes every value that differs into the section records
// and says which sections to send, in the order they go to the device. None of
// them sends anything: MySystemDialog's Apply…Page operations send what these
// return and show the messages.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/session/App_Struct.h"
#include "services/config/LoadedValues.h"
#include "services/config/PageValues.h"
#include "services/config/SysCfgContext.h"
#include "services/config/SysCfgRecordSet.h"

// Section options to send, in order (SysCfgSections.h numbers).
using SectionList = std::vector<BYTE>;

SectionList WriteAccountSection(const AccountPageValues& v, const Account_Struct (&accounts)[5],
                                const LoadedValues_Struct& loaded, SysCfgRecordSet& r);
SectionList WriteAlarmSection(const AlarmPageValues& v, const LoadedValues_Struct& loaded,
                              const SysCfgContext& ctx, SysCfgRecordSet& r);
// SMTP, then SNTP or SYSTEM when the sender's continuation went there.
SectionList WriteMailSections(const MailPageValues& v, const LoadedValues_Struct& loaded,
                              const SysCfgContext& ctx, SysCfgRecordSet& r);
SectionList WriteFTPSection(const FTPPageValues& v, const LoadedValues_Struct& loaded, SysCfgRecordSet& r);
SectionList WriteDeviceSection(const DevicePageValues& v, SysCfgRecordSet& r);
SectionList DetectionSections(const DetectionPageValues& v);
SectionList CameraSections(const CameraPageValues& v);
// DNS, then SMTP.
SectionList WriteDDNSSections(const DDNSPageValues& v, const LoadedValues_Struct& loaded,
                              const SysCfgContext& ctx, SysCfgRecordSet& r);
// PERI; *periChanged is set when an ID or a model changed (the linked devices follow).
SectionList WritePeripheralSection(const PeripheralPageValues& v, const LoadedValues_Struct& loaded,
                                   SysCfgRecordSet& r, BOOL* periChanged);
SectionList WriteSNTPSection(const SNTPPageValues& v, const LoadedValues_Struct& loaded, SysCfgRecordSet& r);
// The sync-time store: the section itself is compared, not the loaded values.
SectionList StoreSyncTimeSection(const SNTPPageValues& v, SysCfgRecordSet& r);
// SYSTEM, then RS485; *newTitle receives the title when it changed.
SectionList WriteGeneralSections(const GeneralPageValues& v, const LoadedValues_Struct& loaded,
                                 const SysCfgContext& ctx, SysCfgRecordSet& r,
                                 std::optional<std::string>* newTitle);
SectionList WriteTimerRecordSection(const TimerRecordPageValues& v, const LoadedValues_Struct& loaded,
                                    SysCfgRecordSet& r);

// The PPPOE record of the layout in use; TRUE when the user or password changed.
BOOL WritePPPoESection(const NetworkPageValues& v, const LoadedValues_Struct& loaded,
                       const SysCfgContext& ctx, SysCfgRecordSet& r);
struct IPSectionWrite {
    BOOL fSend = FALSE;           // the IP section is to be sent
    BOOL fAddressChanged = FALSE; // address, mask, gateway, port or IP type changed
    BOOL fRefused = FALSE;        // a new address or port is not valid: nothing is written
    std::optional<WORD> newWebPort;
    std::optional<std::string> newServerName;
};
IPSectionWrite WriteIPSection(const NetworkPageValues& v, const LoadedValues_Struct& loaded,
                              const SysCfgContext& ctx, SysCfgRecordSet& r);

// Request parameters (name, decimal value) after "Cookie"; empty when nothing changed.
using CgiParameters = std::vector<std::pair<std::string, int>>;
CgiParameters DvrDateParameters(const DvrDatePageValues& v);
CgiParameters RecordSettingParameters(const RecordSettingPageValues& v);

// An address a device may take: a unicast IPv4 address outside 0.x and 127.x.
bool IsUsableDeviceAddress(DWORD address);
// The DDNS provider name stored for an index (customer builds store their own name).
const char* DDNSProviderName(const SysCfgContext& ctx, DWORD index);
