/*
 * Finds a product id in kModelChannels by exact match. For K32R, a channel of 0 or 3 becomes 1 and
 * 2 stays. Unknown ids leave the channel unchanged and give 0 rows.
 */
#include "core/session/ModelChannels.h"

const MODEL_CHANNELS* FindModelChannels(std::string_view productId) {
    for (const MODEL_CHANNELS& m : kModelChannels)
        if (productId == m.productId)
            return &m;
    return nullptr;
}

BYTE ClampSelectedChannel(const std::string& productId, BYTE channel) {
    const MODEL_CHANNELS* m = FindModelChannels(productId);
    if (m && (channel > m->channels || channel < m->firstChannel))
        return m->firstChannel;
    return channel;
}

int ChannelPageRows(std::string_view productId) {
    const MODEL_CHANNELS* m = FindModelChannels(productId);
    return m ? m->pageRows : 0;
}
