// The account page's level and life-time codes: list positions of its two
// choices, the codes the SECURE section stores, and the list texts.
#pragma once

#include <string>

#include "platform/WinTypes.h"

// Level position 0..3 <-> code 30, 20, 10, 0. Another position gives 0; a code
// that is not one of the four gives position 3 (GUEST).
WORD LevelCodeOfIndex(int index);
int LevelIndexOfCode(int code);
// The level column's text of a code: "SUPERVISOR" for 30 and any unknown code.
std::string LevelListText(int code);

// Life-time position 0..5 <-> minutes 1, 5, 10, 60, 1440, -1. Another
// position gives 1 minute; unknown minutes give position 5 (INFINITY).
int32_t LifeTimeMinutesOfIndex(int index);
int LifeTimeIndexOfMinutes(int32_t minutes);
// The life-time column's text when the page loads ("%lu MIN" for minutes
// that are not a day, an hour or no limit) and after an add or edit (by
// position, "1  MIN" and the like).
std::string LifeTimeLoadText(int32_t minutes);
std::string LifeTimeEditText(int index);
