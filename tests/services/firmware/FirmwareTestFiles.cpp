/*
 * Builds firmware inputs for the upgrade tests: seeded bytes that vary with position, packed
 * images of parts behind four-byte headers, binary files, and checksums from sim::Fnv1a started at
 * sim::kFnvStart.
 */
#include "FirmwareTestFiles.h"

#include "sim/DeviceSimulator.h"

#include <fstream>

namespace upgradetest {

std::vector<uint8_t> PartBytes(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 31 + seed + (i >> 8));
    return bytes;
}

std::vector<uint8_t> PackedImage(const std::vector<PackedPart>& parts) {
    std::vector<uint8_t> out;
    for (const PackedPart& p : parts) {
        // The size sits above the low four bits and the type in them: 3 bytes of type 2 give 0x32,
        // pushed low byte first as 32 00 00 00.
        const uint32_t header = uint32_t(p.data.size()) << 4 | p.type;
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(header >> (8 * i)));
        out.insert(out.end(), p.data.begin(), p.data.end());
    }
    return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t Checksum(const std::vector<uint8_t>& bytes) {
    return sim::Fnv1a(sim::kFnvStart, bytes);
}

} // namespace upgradetest
