// The key names of section "Quennet" in "Setting.ini", spelt exactly as the
// file has always spelt them ("Image Quility" included).
#pragma once

#include <array>

namespace settingkeys {

// Every key the record reads or writes lives in this one section. Slot 0 of kKeyNameTable holds
// it, so the key slots start at 1.
inline constexpr const char kSection[] = "Quennet";

// When missing, brightness, contrast and saturation keep the values the record already holds,
// which after construction are 0, 96 and 0.
inline constexpr const char kBrightness[] = "brightness";
inline constexpr const char kContrast[] = "contrast";
inline constexpr const char kSaturation[] = "saturation";
// Load defaults a missing "Image Resolution" to 1, not the constructor's 0.
inline constexpr const char kImageResolution[] = "Image Resolution";
// Read as text cut to 255 bytes. The password has no key and never reaches the file.
inline constexpr const char kUsername[] = "Username";
// Save writes the typed host name here when one is set, otherwise the server name; Load puts
// whatever it finds into the server name.
inline constexpr const char kServerName[] = "Server Name";
// Spelt without a space, unlike its neighbours. Load keeps only its low 16 bits and defaults to
// the current port, 80 after construction.
inline constexpr const char kServerPort[] = "ServerPort";
inline constexpr const char kSubPortNumber[] = "Sub Port Number";
inline constexpr const char kZoomRatio[] = "Zoom Ratio";
// Load defaults Frame Rate to 30, Target Bit Rate to 400 and Peak Bit Rate to 450, each cut to 16
// bits.
inline constexpr const char kFrameRate[] = "Frame Rate";
inline constexpr const char kTargetBitRate[] = "Target Bit Rate";
inline constexpr const char kPeakBitRate[] = "Peak Bit Rate";
// Load defaults Control Bit Rate Type to 1 and Resolution Type to 3; Resolution Type is cut to a
// byte.
inline constexpr const char kControlBitRateType[] = "Control Bit Rate Type";
inline constexpr const char kResolutionType[] = "Resolution Type";
inline constexpr const char kImageQuility[] = "Image Quility";
// Read into a byte, so a stored 300 comes back as 44. The default is 1.
inline constexpr const char kSelectedChannel[] = "Selected Channel";
inline constexpr const char kDynamicDownloadOption[] = "Dynamic Download Option";
inline constexpr const char kWriteCDOption[] = "Write CD Option";
inline constexpr const char kWriteCDCloseOption[] = "Write CD Close Option";
// Both MAC keys default to 255 when missing and are cut to 16 bits.
inline constexpr const char kLastConnectionMAC1[] = "Last Connection MAC1";
inline constexpr const char kLastConnectionMAC2[] = "Last Connection MAC2";
inline constexpr const char kAlarmTriggerRecord[] = "Alarm Trigger Record";
// Written by every Save, but Load never reads it and always sets the member to 1.
inline constexpr const char kRETRAlarmRecord[] = "RETR Alarm Record";
inline constexpr const char kAlarmEnableButton[] = "Alarm Enable Button";
// Not a record member: Load hands it out through its pointer argument, and Save takes it from
// there or from the value last read. The default is 5.
inline constexpr const char kTurboRepeatStep[] = "Turbo repeat step";
inline constexpr const char kAlarmTriggerQuality[] = "Alarm Trigger Quality";
inline constexpr const char kAlarmTriggerResolution[] = "Alarm Trigger Resolution";
// Stored as a plain number that defaults to 0, not as a path.
inline constexpr const char kTriggerWavPathLOWORD[] = "Trigger Wav Path LOWORD";
inline constexpr const char kTriggerCloseTimeHour[] = "Trigger Close Time Hour";
inline constexpr const char kTriggerCloseTimeMin[] = "Trigger Close Time Min";
// Lowercase "date", unlike Hour and Min; each of the three is cut to a byte on Load.
inline constexpr const char kTriggerCloseTimeDate[] = "Trigger Close Time date";
inline constexpr const char kAlarmAutoSwitchVideo[] = "Alarm auto switch video";
inline constexpr const char kSearchListHDD[] = "Search List HDD";
inline constexpr const char kSearchListType[] = "Search List Type";
// Defaults to 128 when missing.
inline constexpr const char kSearchListMaxNumber[] = "Search List Max Number";
// Record Path and Snapshot Path default to the desktop folder, and a stored empty value is also
// replaced by it.
inline constexpr const char kRecordPath[] = "Record Path";
inline constexpr const char kSnapshotPath[] = "Snapshot Path";
// Load makes this path end with "/" and strips one trailing "/" from the DVR path, and Save writes
// both back in that form.
inline constexpr const char kUpgradeFWPath[] = "Upgrade FW Path";
inline constexpr const char kUpgradeDVRFWPath[] = "Upgrade DVR FW Path";
// Defaults to alarm.wav in the program folder.
inline constexpr const char kTriggerWavPath[] = "Trigger Wav Path";
// Defaults to the home folder with a trailing "/".
inline constexpr const char kNetworkFileDirectory[] = "Network File Directory";

// Keys the record neither reads nor writes; an existing file keeps them.
inline constexpr const char kLanguage[] = "LANGUAGE";
// These fill slots 42 to 47 of the table. Save writes exactly slots 1 to 41, in table order, and
// Load reads all of those except the RETR key.
inline constexpr const char kAvSwitchOption[] = "AvSwitch Option";
inline constexpr const char kEnableAlarm[] = "Enable_ALARM";
inline constexpr const char kAlarmDuration[] = "ALARM_DURATION";
inline constexpr const char kAlarmTriggerAudio[] = "Alarm Trigger Audio";
inline constexpr const char kAlarmAudioNewPathIII[] = "Alarm Audio New Path III";

// Slot 0 the section, slots 1 to 48 the key names (the last slot unused).
inline constexpr std::array<const char*, 49> kKeyNameTable = {kSection,
                                                              kBrightness,
                                                              kContrast,
                                                              kSaturation,
                                                              kImageResolution,
                                                              kUsername,
                                                              kServerName,
                                                              kServerPort,
                                                              kSubPortNumber,
                                                              kZoomRatio,
                                                              kFrameRate,
                                                              kTargetBitRate,
                                                              kPeakBitRate,
                                                              kControlBitRateType,
                                                              kResolutionType,
                                                              kImageQuility,
                                                              kSelectedChannel,
                                                              kDynamicDownloadOption,
                                                              kWriteCDOption,
                                                              kWriteCDCloseOption,
                                                              kLastConnectionMAC1,
                                                              kLastConnectionMAC2,
                                                              kAlarmTriggerRecord,
                                                              kRETRAlarmRecord,
                                                              kAlarmEnableButton,
                                                              kTurboRepeatStep,
                                                              kAlarmTriggerQuality,
                                                              kAlarmTriggerResolution,
                                                              kTriggerWavPathLOWORD,
                                                              kTriggerCloseTimeHour,
                                                              kTriggerCloseTimeMin,
                                                              kTriggerCloseTimeDate,
                                                              kAlarmAutoSwitchVideo,
                                                              kSearchListHDD,
                                                              kSearchListType,
                                                              kSearchListMaxNumber,
                                                              kRecordPath,
                                                              kSnapshotPath,
                                                              kUpgradeFWPath,
                                                              kUpgradeDVRFWPath,
                                                              kTriggerWavPath,
                                                              kNetworkFileDirectory,
                                                              kLanguage,
                                                              kAvSwitchOption,
                                                              kEnableAlarm,
                                                              kAlarmDuration,
                                                              kAlarmTriggerAudio,
                                                              kAlarmAudioNewPathIII,
                                                              ""};

} // namespace settingkeys
