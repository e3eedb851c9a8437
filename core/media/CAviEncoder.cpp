/*
 * Writes an AVI file with one MPEG-4 video stream through FFmpeg. Open builds the whole pipeline:
 * the AVI muxer, the encoder context, one reusable YUV frame, the BGR-to-YUV scaler, the output
 * file and the header. All of these are held in a State that becomes m_state only when every step
 * has succeeded. WriteFrame converts one bottom-up BGR picture, sends it to the encoder and drains
 * every ready packet into the file. Close flushes the encoder, writes the trailer and frees the
 * State. IsOpen and WriteFrame depend on m_state being null whenever nothing is open.
 */
#include "core/media/CAviEncoder.h"

#include "platform/Trace.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <mutex>

// Owns every FFmpeg object of one open file. Its destructor releases whatever was allocated, so
// each early return in Open only needs to drop the unique_ptr.
struct CAviEncoder::State {
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    Settings settings;
    bool headerWritten = false;

    ~State() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        if (format != nullptr) {
            if (format->pb != nullptr)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

namespace {

// Sets the library log level once per process, even when encoders open on several threads at once.
void QuietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// Turns an FFmpeg error code into text for the debug trace.
void TraceError(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    platform::DebugOutput("CAviEncoder : %s failed: %s\n", what, text);
}

} // namespace

CAviEncoder::CAviEncoder() = default;

CAviEncoder::~CAviEncoder() {
    Close();
}

bool CAviEncoder::IsOpen() const {
    return m_state != nullptr;
}

bool CAviEncoder::Open(const std::string& path, const Settings& settings) {
    // Opening again first finishes any file already open.
    Close();
    QuietLibraries();
    if (settings.width <= 0 || settings.height <= 0 || settings.scale <= 0 || settings.rate <= 0 ||
        (settings.bitsPerPixel != 24 && settings.bitsPerPixel != 32))
        return false;
    auto state = std::make_unique<State>();
    state->settings = settings;

    // The muxer is chosen by the name "avi", whatever the path's extension is.
    int rc = avformat_alloc_output_context2(&state->format, nullptr, "avi", path.c_str());
    if (rc < 0 || state->format == nullptr) {
        TraceError("allocating the AVI muxer", rc);
        return false;
    }
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (encoder == nullptr) {
        platform::DebugOutput("CAviEncoder : no MPEG-4 encoder\n");
        return false;
    }
    state->stream = avformat_new_stream(state->format, nullptr);
    state->codec = avcodec_alloc_context3(encoder);
    if (state->stream == nullptr || state->codec == nullptr)
        return false;

    AVCodecContext* c = state->codec;
    c->width = settings.width;
    c->height = settings.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // The codec's time base is one frame, so frame numbers can be used as timestamps. With scale 1
    // and rate 1, each frame lasts one second.
    c->time_base = AVRational{settings.scale, settings.rate};
    c->framerate = AVRational{settings.rate, settings.scale};
    // A keyFrameEvery of 0 or less gives a key frame every 12 frames.
    c->gop_size = settings.keyFrameEvery > 0 ? settings.keyFrameEvery : 12;
    // With no B-frames, packets come out in the same order as the input frames.
    c->max_b_frames = 0;
    // Encodes with a fixed quantizer of 3 instead of a target bit rate.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 3;
    if (state->format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(c, encoder, nullptr);
    if (rc < 0) {
        TraceError("opening the MPEG-4 encoder", rc);
        return false;
    }
    // The muxer may change the stream's time base when the header is written, which is why Drain
    // rescales each packet.
    state->stream->time_base = c->time_base;
    rc = avcodec_parameters_from_context(state->stream->codecpar, c);
    if (rc < 0)
        return false;

    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (state->frame == nullptr || state->packet == nullptr)
        return false;
    state->frame->format = c->pix_fmt;
    state->frame->width = c->width;
    state->frame->height = c->height;
    if (av_frame_get_buffer(state->frame, 0) < 0)
        return false;
    // For 32-bit input, BGR0 makes the scaler ignore the fourth byte.
    const AVPixelFormat input = settings.bitsPerPixel == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0;
    state->scaler = sws_getContext(c->width, c->height, input, c->width, c->height, c->pix_fmt, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
    if (state->scaler == nullptr)
        return false;

    // The file is created only after the encoder and scaler are ready.
    rc = avio_open(&state->format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        TraceError("creating the file", rc);
        return false;
    }
    rc = avformat_write_header(state->format, nullptr);
    if (rc < 0) {
        TraceError("writing the AVI header", rc);
        return false;
    }
    state->headerWritten = true;
    // m_state is set only here, so after any failure IsOpen is false and Close has nothing to do.
    m_state = std::move(state);
    m_nFrames = 0;
    return true;
}

// Writes out every packet the encoder has ready. EAGAIN means the encoder wants more input, and
// EOF comes after the flush sent by Close. Both count as success.
bool CAviEncoder::Drain() {
    for (;;) {
        const int rc = avcodec_receive_packet(m_state->codec, m_state->packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            TraceError("encoding", rc);
            return false;
        }
        av_packet_rescale_ts(m_state->packet, m_state->codec->time_base, m_state->stream->time_base);
        m_state->packet->stream_index = m_state->stream->index;
        const int written = av_interleaved_write_frame(m_state->format, m_state->packet);
        if (written < 0) {
            TraceError("writing a frame", written);
            return false;
        }
    }
}

bool CAviEncoder::WriteFrame(const BYTE* bottomUpRows, int stride, bool keyFrame) {
    if (m_state == nullptr || bottomUpRows == nullptr ||
        stride < m_state->settings.width * m_state->settings.bitsPerPixel / 8)
        return false;
    AVFrame* f = m_state->frame;
    if (av_frame_make_writable(f) < 0)
        return false;
    // Bottom-up rows: start at the last row and walk upwards.
    const uint8_t* src[1] = {bottomUpRows +
                             static_cast<size_t>(m_state->settings.height - 1) * static_cast<size_t>(stride)};
    // A negative stride makes the scaler start at the last bottom-up row and move up, so the
    // output comes out top-down.
    const int srcStride[1] = {-stride};
    sws_scale(m_state->scaler, src, srcStride, 0, m_state->settings.height, f->data, f->linesize);
    // The timestamp is the frame number in the codec's time base.
    f->pts = m_nFrames;
    // AV_PICTURE_TYPE_NONE leaves the choice of frame type to the encoder's group size.
    f->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    const int rc = avcodec_send_frame(m_state->codec, f);
    if (rc < 0) {
        TraceError("sending a frame", rc);
        return false;
    }
    if (!Drain())
        return false;
    ++m_nFrames;
    return true;
}

bool CAviEncoder::Close() {
    if (m_state == nullptr)
        return true;
    // Sending a null frame flushes the encoder, and the drain then writes its last packets before
    // the trailer.
    bool ok = avcodec_send_frame(m_state->codec, nullptr) >= 0 && Drain();
    if (m_state->headerWritten && av_write_trailer(m_state->format) < 0)
        ok = false;
    m_state.reset();
    return ok;
}
