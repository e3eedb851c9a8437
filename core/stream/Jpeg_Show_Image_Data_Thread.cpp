// The show thread: hands each decoded picture to the drawing (kernel request
// 2), slot after slot in the order they were filled; the kernel thread gives
// the slot back when the drawing has finished.
#include "core/session/App_Struct.h"
#include "core/session/KernelChannel.h"
#include "core/stream/StreamThreads.h"

namespace {
using platform::WAIT_OBJECT_0;

std::shared_ptr<platform::Waitable> Ref(platform::Event& e) {
    return std::shared_ptr<platform::Waitable>(std::shared_ptr<void>(), &e);
}
} // namespace

DWORD Jpeg_Show_Image_Data_Thread(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    if (!app)
        return 0;
    auto start = app->h_StartToShowImageEvent.Get();
    auto end = app->h_EndofShowImageEvent.Get();
    auto ready = app->h_JPEGImageBufferRelSem.Get();
    auto finished = app->h_FinishShowImageJobEvent.Get();
    auto imageFree = app->h_ImageBufferFreeSem.Get();
    if (!start || !end || !ready || !finished || !imageFree || !app->lp_ImageBuffer)
        return 0;
    if (WaitForObjects({start, Ref(stop)}, platform::INFINITE_WAIT) != WAIT_OBJECT_0)
        return 0;

    bool held = false;
    bool drawing = false;
    for (;;) {
        // The pacing timer runs for no model: WaitTimer answers -1 and a
        // picture is shown the moment it is ready.
        app->m_MultimediaTimer.WaitTimer();
        if (!held) {
            if (WaitForObjects({end, ready, Ref(stop)}, platform::INFINITE_WAIT) != WAIT_OBJECT_0 + 1)
                return 0;
            held = true;
        }
        // The picture before must be drawn before this one's fields are set;
        // by the time the next picture is ready it nearly always is, so this
        // wait seldom sleeps. The kernel thread gives its slot back.
        if (drawing) {
            if (WaitForObjects({end, finished, Ref(stop)}, platform::INFINITE_WAIT) != WAIT_OBJECT_0 + 1)
                return 0;
            drawing = false;
        }
        const WORD slot = WORD(app->w_ImageBufferShowIndex.load() % kImageSlotCount);
        const ImageSlot_Struct& info = app->m_ImageSlotInfo[slot];
        app->dw_ShownFrames.fetch_add(1);
        app->w_ShowWidth = info.wWidth;
        app->w_ShowHeight = info.wHeight;
        app->f_VideoLoss = info.fVideoLoss;
        app->lp_ShowPicture = app->lp_ImageBuffer.get() + size_t(slot) * kPictureBufferSize;
        app->w_ImageBufferShowIndex = WORD((slot + 1) % kImageSlotCount);
        app->f_ShowSlotHeld = TRUE;
        held = false;
        if (!SendKernelMessage(Show_Image_Message, nullptr)) {
            if (app->f_ShowSlotHeld.exchange(FALSE))
                imageFree->Release();
            return 0;
        }
        drawing = true;
    }
}
