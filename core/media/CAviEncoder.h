// An AVI file with one MPEG-4 (part 2) video stream, written through FFmpeg
// (libavformat, libavcodec, libswscale).
#pragma once

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CAviEncoder {
  public:
    struct Settings {
        int width = 0;
        int height = 0;
        int scale = 1; // seconds a frame = scale / rate
        int rate = 1;
        int keyFrameEvery = 0; // 0: the codec's choice
        int bitsPerPixel = 24; // input: 24 (B, G, R) or 32 (B, G, R, X)
    };

    CAviEncoder();
    ~CAviEncoder(); // Close
    CAviEncoder(const CAviEncoder&) = delete;
    CAviEncoder& operator=(const CAviEncoder&) = delete;

    // Creates the file and sets up the stream; false (nothing left open) on
    // any failure.
    bool Open(const std::string& path, const Settings& settings);
    // Encodes one frame of bottom-up rows, stride bytes apart, as the next
    // frame of the stream (frame numbers 0, 1, 2 ...).
    bool WriteFrame(const BYTE* bottomUpRows, int stride, bool keyFrame);
    // Drains the encoder and finishes the file; false when that failed.
    bool Close();

    bool IsOpen() const;
    long FramesWritten() const { return m_nFrames; }

  private:
    struct State;
    bool Drain();
    std::unique_ptr<State> m_state;
    long m_nFrames = 0;
};
