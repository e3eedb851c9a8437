// Where discovery datagrams go and come from. The program uses the devices'
// own values (requests broadcast to 255.255.255.255 port 7777 from local port
// 3333, answers on port 3332); tests point them at loopback and free ports so
// that nothing is broadcast on a real network.
#pragma once

#include "platform/WinTypes.h"

#include <string>

struct DiscoverySettings {
    std::string broadcastAddress = "255.255.255.255";
    WORD devicePort = 7777; // where devices listen
    WORD sendPort = 3333;   // the local port requests leave from (0: any)
    WORD answerPort = 3332; // the local port answers arrive on
    // The address requests are sent from and carry; empty: this computer's
    // address, refreshed each time the search dialog opens.
    std::string localAddress;
    // How long a search and the set-IP and reset requests wait, in ms.
    DWORD searchQuietMs = 5000;
    DWORD searchTotalMs = 10000;
    DWORD setIpWaitMs = 12000;
    DWORD resetWaitMs = 7000;
};

DiscoverySettings GetDiscoverySettings();
void SetDiscoverySettings(const DiscoverySettings& settings);
