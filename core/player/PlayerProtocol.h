// Messages between the client and the playback program "Replayon". The
// numbers are the ones both programs have always used; they travel over the
// player's local channel (see PlayerChannel.h) instead of window messages.
#pragma once

#include <cstdint>

// Posted messages (message, wParam, lParam).
constexpr uint32_t WM_POSTPLAYERATTACH = 0x1200; // to the player: lParam = the download window
constexpr uint32_t WM_POSTPLAYERACK = 0x1201;    // from the player: wParam = notice step in KB (0: 100 KB),
                                                 // lParam = the player's window (its process id here)
constexpr uint32_t WM_POSTPLAYERNEWDATA =
    0x1202;                                   // to the player: lParam = bytes appended since the last notice
constexpr uint32_t WM_POSTPLAYEREND = 0x1203; // to the player: wParam 0 complete, 1 cancelled, busy or empty
constexpr uint32_t WM_POSTPLAYERABORT = 0x1204; // either way: lParam = abort code (to the player)

// Abort codes of WM_POSTPLAYERABORT to the player.
constexpr uint32_t PLAYER_ABORT_NETWORK_ERROR = 0xF0000002;
constexpr uint32_t PLAYER_ABORT_FILE_ERROR = 0xF0000003;

// Data blocks (the Windows copy-data message): wParam = the kind, the data
// block NUL-padded to the kind's fixed size.
constexpr uint32_t WM_COPYDATA = 0x004A;
constexpr uint32_t COPYDATA_NEWFILE = 1;   // path of a new file
constexpr uint32_t COPYDATA_MUTEXNAME = 2; // name of the shared download file's lock
constexpr uint32_t COPYDATA_NEWFILE_SIZE = 1024;
constexpr uint32_t COPYDATA_MUTEXNAME_SIZE = 32;

// Default distance between new-data notices when the player asks for 0.
constexpr uint32_t PLAYER_DEFAULT_NOTICE_STEP_KB = 100;
