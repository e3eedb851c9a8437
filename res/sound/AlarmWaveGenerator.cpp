// Writes the program's default alarm sound "alarm.wav" into the program
// folder at build time: one second of a two-tone alarm (880 Hz and 660 Hz,
// a quarter second each, twice), 8000 samples a second, 16-bit mono PCM.
// The sound is 16000 bytes, two of the alarm player's 8000-byte buffers, so
// every buffer starts at the start of a tone. Usage: quennet_alarmwav <folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 8000;
constexpr int kToneSamples = kRate / 4;
constexpr int kFadeSamples = 80; // 10 ms in and out: no click at a tone's edges
constexpr double kAmplitude = 12000.0;
constexpr double kTones[] = {880.0, 660.0, 880.0, 660.0};

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

std::string AlarmWave() {
    std::vector<int16_t> samples;
    for (double hz : kTones)
        for (int i = 0; i < kToneSamples; ++i) {
            const int edge = std::min(i, kToneSamples - 1 - i);
            const double gain = edge < kFadeSamples ? double(edge) / kFadeSamples : 1.0;
            samples.push_back(
                int16_t(std::lround(kAmplitude * gain * std::sin(2.0 * std::numbers::pi * hz * i / kRate))));
        }
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);         // PCM
    PutLE(out, 1, 2);         // mono
    PutLE(out, kRate, 4);     // samples a second
    PutLE(out, kRate * 2, 4); // bytes a second
    PutLE(out, 2, 2);         // block alignment
    PutLE(out, 16, 2);        // bits a sample
    out += "data";
    PutLE(out, dataBytes, 4);
    for (int16_t s : samples)
        PutLE(out, uint16_t(s), 2);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/alarm.wav";
    const std::string wave = AlarmWave();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(wave.data(), 1, wave.size(), f) != wave.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
