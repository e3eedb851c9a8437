// The 75 time zones of the server time settings, in list order: the position
// is the zone's number on the device. Each names its string-table text and
// carries its offset from GMT, hours and minutes both with the offset's sign.
#pragma once

#include <cstddef>
#include <cstdint>

struct TIME_ZONE_ENTRY {
    uint32_t uStringId;
    int8_t cGMTHour;
    int8_t cGMTMinute;
};

inline constexpr TIME_ZONE_ENTRY g_TimeZoneTable[] = {
    {8448, -12, 0},  {8449, -11, 0}, {8450, -10, 0}, {8451, -9, 0}, {8452, -8, 0}, {8453, -7, 0},
    {8454, -7, 0},   {8455, -7, 0},  {8456, -6, 0},  {8457, -6, 0}, {8458, -6, 0}, {8459, -6, 0},
    {8460, -5, 0},   {8461, -5, 0},  {8462, -5, 0},  {8463, -4, 0}, {8464, -4, 0}, {8465, -4, 0},
    {8466, -3, -30}, {8467, -3, 0},  {8468, -3, 0},  {8469, -3, 0}, {8470, -2, 0}, {8471, -1, 0},
    {8472, -1, 0},   {8473, 0, 0},   {8474, 0, 0},   {8475, 1, 0},  {8476, 1, 0},  {8477, 1, 0},
    {8478, 1, 0},    {8479, 1, 0},   {8480, 2, 0},   {8481, 2, 0},  {8482, 2, 0},  {8483, 2, 0},
    {8484, 2, 0},    {8485, 2, 0},   {8486, 3, 0},   {8487, 3, 0},  {8488, 3, 0},  {8489, 3, 0},
    {8490, 3, 30},   {8491, 4, 0},   {8492, 4, 0},   {8493, 4, 30}, {8494, 5, 0},  {8495, 5, 0},
    {8496, 5, 30},   {8497, 5, 45},  {8498, 6, 0},   {8499, 6, 0},  {8500, 6, 0},  {8501, 6, 30},
    {8502, 7, 0},    {8503, 7, 0},   {8504, 8, 0},   {8505, 8, 0},  {8506, 8, 0},  {8507, 8, 0},
    {8508, 8, 0},    {8509, 9, 0},   {8510, 9, 0},   {8511, 9, 0},  {8512, 9, 30}, {8513, 9, 30},
    {8514, 10, 0},   {8515, 10, 0},  {8516, 10, 0},  {8517, 10, 0}, {8518, 10, 0}, {8519, 11, 0},
    {8520, 12, 0},   {8521, 12, 0},  {8522, 13, 0},
};
inline constexpr size_t kTimeZoneCount = sizeof g_TimeZoneTable / sizeof g_TimeZoneTable[0];
static_assert(kTimeZoneCount == 75);
