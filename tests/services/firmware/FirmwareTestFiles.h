// Firmware files for the upgrade tests: part bytes, packed images and their
// checksums, written into a temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace upgradetest {

// Bytes that differ from part to part and from byte to byte.
std::vector<uint8_t> PartBytes(size_t size, uint8_t seed);
// A packed image: each part's header (length << 4 | type) and its data.
struct PackedPart {
    uint8_t type;
    std::vector<uint8_t> data;
};
std::vector<uint8_t> PackedImage(const std::vector<PackedPart>& parts);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
uint32_t Checksum(const std::vector<uint8_t>& bytes);

} // namespace upgradetest
