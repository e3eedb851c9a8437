// The compose thread: decodes each received JPEG into the next picture slot
// (straight into the window's 32-bit format: the drawing copies its rows),
// tells the video-mode mapper its size, selects its channel and feeds the
// recorders. With two slots it decodes a picture while the one before it is
// drawn.
#include "core/record/FeedRecordFrame.h"
#include "core/session/App_Struct.h"
#include "core/session/SyncHandles.h"
#include "core/stream/JpegFrame.h"
#include "core/stream/PipelineGlue.h"
#include "core/stream/PipelineHooks.h"
#include "core/stream/RTPH_FrameBlock.h"
#include "core/stream/StreamThreads.h"

#include <cstdlib>
#include <cstring>

namespace {
using platform::WAIT_OBJECT_0;

} // namespace

DWORD Jpeg_Compose_Image_Data_Thread(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    if (!app)
        return 0;
    auto end = app->h_EndofGetJpegImageEvent.Get();
    auto fullSem = app->h_SocketBufferFullSem.Get();
    auto socketFree = app->h_SocketBufferFreeSem.Get();
    auto imageFree = app->h_ImageBufferFreeSem.Get();
    auto imageReady = app->h_JPEGImageBufferRelSem.Get();
    if (!end || !fullSem || !socketFree || !imageFree || !imageReady || !app->lp_SocketBuffer ||
        !app->lp_ComposeBuffer || !app->lp_ImageBuffer || !app->lp_FrameHeaderSlots)
        return 0;
    DWORD previousTime = 0;
    bool haveHooks = false;
    PipelineHooks hooks;

    for (;;) {
        if (WaitForObjects({end, fullSem, UnownedRef(stop)}, platform::INFINITE_WAIT) != WAIT_OBJECT_0 + 1)
            return 0;
        if (!haveHooks) {
            hooks = GetPipelineHooks(); // the main window has installed them by the first picture
            haveHooks = true;
        }
        const WORD readIndex = app->w_SocketBufferReadIndex.load();
        RTPH_FrameBlock header;
        std::memcpy(&header, app->lp_FrameHeaderSlots.get() + size_t(readIndex) * kFrameHeaderSlotSize,
                    sizeof header);
        const DWORD length = std::min<DWORD>(header.dwFrameLength, kSocketSlotSize);
        const DWORD interval =
            previousTime == 0 ? 0 : DWORD(std::labs(long(int32_t(header.dwTimeStamp - previousTime))));
        previousTime = header.dwTimeStamp;
        const bool videoLoss = header.fVideoLossFrame != 0;
        // The frame's own bytes go to the compose slot, also for a video-loss
        // frame, so that a record always carries the frame it describes.
        BYTE* compose = app->lp_ComposeBuffer.get();
        std::memcpy(compose, app->lp_SocketBuffer.get() + size_t(readIndex) * kSocketSlotSize, length);
        app->w_SocketBufferReadIndex = WORD((readIndex + 1) % kSocketSlotCount);
        // The frame and its header are ours now: the receive slot goes back at
        // once, so the next frame is read from the socket while this one is
        // decoded instead of after it.
        socketFree->Release();

        if (WaitForObjects({end, imageFree, UnownedRef(stop)}, platform::INFINITE_WAIT) != WAIT_OBJECT_0 + 1)
            return 0;
        // The slots are filled in turn; the one after the last picture handed
        // on is free, since the show thread gives them back in the same turn.
        const WORD slot = WORD(app->w_QuiloMp4DecodeIndex.load() % kImageSlotCount);
        BYTE* picture = app->lp_ImageBuffer.get() + size_t(slot) * kPictureBufferBytes;
        bool decoded;
        if (!videoLoss) {
            WORD w = app->w_ImageWidth.load(), h = app->w_ImageHeight.load();
            decoded = DecodeJpegScreenFrame(compose, length, picture, &w, &h, kPictureBufferBytes) != FALSE;
            if (decoded) {
                app->w_ImageWidth = w;
                app->w_ImageHeight = h;
            }
        } else {
            const WORD w = header.bResolution == 0 ? 640 : 320;
            const WORD h = app->b_VideoMode.load() == 0 ? 228 : 276;
            app->w_ImageWidth = w;
            app->w_ImageHeight = h;
            FillScreenBlack(picture, w, h);
            decoded = true;
        }
        app->m_VideoMode.SetFrameSize(app->w_ImageWidth.load(), app->w_ImageHeight.load());
        if (hooks.selectChannel)
            hooks.selectChannel(header.bCurrentChannel);

        if (decoded) {
            ImageSlot_Struct& info = app->m_ImageSlotInfo[slot];
            info.dwFrameInterval = interval;
            info.wWidth = app->w_ImageWidth.load();
            info.wHeight = app->w_ImageHeight.load();
            info.fVideoLoss = videoLoss ? TRUE : FALSE;
            app->w_QuiloMp4DecodeIndex = WORD((slot + 1) % kImageSlotCount);
            imageReady->Release();
            // The recorders take the JPEG from the compose slot, not the
            // picture: they are fed while the picture is being shown.
            FeedRecordFrame(compose, length, header.dwTimeStamp, 0, 0, 0, videoLoss ? TRUE : FALSE);
        } else {
            imageFree->Release(); // the slot stays the next one to fill
        }
    }
}
