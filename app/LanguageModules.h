// Language resource modules by language id.
#pragma once

#include "platform/WinTypes.h"

struct LanguageModule_Struct {
    WORD wLanguageID;
    const char* lpszModule;
};

// Looked up by LanguageModuleFor, where the first match wins; several ids map to the same file.
// SelectLanguageModule does not consult this table.
constexpr LanguageModule_Struct g_LanguageModules[] = {
    {1028, "OmbrixROC.dll"}, {1031, "OmbrixGER.dll"}, {2055, "OmbrixGER.dll"}, {3079, "OmbrixGER.dll"},
    {4103, "OmbrixGER.dll"}, {5127, "OmbrixGER.dll"}, {1032, "OmbrixGRK.dll"}, {1036, "OmbrixFRN.dll"},
    {2060, "OmbrixFRN.dll"}, {3084, "OmbrixFRN.dll"}, {4108, "OmbrixFRN.dll"}, {5132, "OmbrixFRN.dll"},
    {1040, "OmbrixITA.dll"}, {2064, "OmbrixITA.dll"}, {1041, "OmbrixJPN.dll"}, {1042, "OmbrixKOR.dll"},
};
