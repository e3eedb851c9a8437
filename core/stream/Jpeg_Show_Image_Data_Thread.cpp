// The show thread: hands each decoded picture to the drawing (kernel request
// 2, naming its slot), slot after slot in the order they were filled; the
// kernel thread shows the picture and gives the slot back when the drawing
// has finished.
#include "core/session/App_Struct.h"
#include "core/session/SyncHandles.h"
#include "core/session/KernelChannel.h"
#include "core/stream/StreamThreads.h"

namespace {
using platform::WAIT_OBJECT_0;

} // namespace

DWORD Jpeg_Show_Image_Data_Thread(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    if (!app)
        return 0;
    auto start = app->h_StartToShowImageEvent.Get();
    auto end = app->h_EndofShowImageEvent.Get();
    auto ready = app->h_JPEGImageBufferRelSem.Get();
    if (!start || !end || !ready || !app->lp_ImageBuffer)
        return 0;
    if (WaitForObjects({start, UnownedRef(stop)}, platform::INFINITE_WAIT) != WAIT_OBJECT_0)
        return 0;

    bool held = false;
    for (;;) {
        // The pacing timer runs for no model: WaitTimer answers -1 and a
        // picture is shown the moment it is ready.
        app->m_MultimediaTimer.WaitTimer();
        if (!held) {
            if (WaitForObjects({end, ready, UnownedRef(stop)}, platform::INFINITE_WAIT) != WAIT_OBJECT_0 + 1)
                return 0;
            held = true;
        }
        // The request names the slot; it waits in the kernel channel while
        // the picture before is still being drawn.
        const WORD slot = WORD(app->w_ImageBufferShowIndex.load() % kImageSlotCount);
        app->w_ImageBufferShowIndex = WORD((slot + 1) % kImageSlotCount);
        app->dw_ShownFrames.fetch_add(1);
        app->i_ShowSlotsHeld.fetch_add(1);
        held = false;
        if (!SendKernelMessage(Show_Image_Message, nullptr, slot)) {
            GiveShownSlotBack(*app);
            return 0;
        }
    }
}
