#include "platform/video/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Interrupt.h"

namespace ty {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The lowest H.264 level whose frame size and macroblock rate hold the video, so a
// player can tell from the header that it can decode it (4.2 for 1080 x 1920 at 60).
int LevelFor(int width, int height, int fps) {
    struct Level {
        int idc;
        long frameMacroblocks;
        long macroblocksPerSecond;
    };
    static constexpr Level kLevels[] = {
        {31, 3600, 108000},    {32, 5120, 216000},    {40, 8192, 245760},   {42, 8704, 522240},
        {50, 22080, 589824},   {51, 36864, 983040},   {52, 36864, 2073600}, {60, 139264, 4177920},
        {61, 139264, 8355840}, {62, 139264, 16711680}};
    const long frame = static_cast<long>((width + 15) / 16) * ((height + 15) / 16);
    for (const Level& level : kLevels) {
        if (frame <= level.frameMacroblocks && frame * fps <= level.macroblocksPerSecond)
            return level.idc;
    }
    return 62;
}

}  // namespace

struct VideoEncoder::Impl {
    VideoSettings settings;
    std::string target;     // the file that appears on Finish()
    std::string temporary;  // where the frames go until then
    std::string encoder;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* convert = nullptr;
    std::int64_t frames = 0;
    bool finished = false;

    ~Impl() {
        sws_freeContext(convert);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
        if (!finished && !temporary.empty()) ::unlink(temporary.c_str());
    }

    Result<void> Start() {
        // FFmpeg's own chatter stays off the terminal; failures come back as results.
        av_log_set_level(AV_LOG_ERROR);
        const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
        if (!h264) h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!h264) return Failure{"this FFmpeg has no H.264 encoder"};
        encoder = h264->name;

        // The container is named, not guessed from the file name; the "file:" protocol
        // keeps a name such as "http://x" or "pipe:1" a file name. The muxer opens the
        // file again by this name to move the index to the front.
        const std::string url = "file:" + temporary;
        int err = avformat_alloc_output_context2(&format, nullptr, "mp4", url.c_str());
        if (err < 0 || !format) return Failure{"no MP4 muxer: " + AvError(err)};
        stream = avformat_new_stream(format, nullptr);
        codec = avcodec_alloc_context3(h264);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!stream || !codec || !frame || !packet) return Failure{"out of memory"};

        const int fps = settings.fps;
        codec->width = settings.width;
        codec->height = settings.height;
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->time_base = {1, fps};
        codec->framerate = {fps, 1};
        codec->gop_size = 2 * fps;
        codec->profile = FF_PROFILE_H264_HIGH;
        codec->level = LevelFor(settings.width, settings.height, fps);
        codec->color_range = AVCOL_RANGE_MPEG;
        codec->colorspace = AVCOL_SPC_BT709;
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_BT709;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (encoder == "libx264") {
            av_opt_set(codec->priv_data, "profile", "high", 0);
            av_opt_set(codec->priv_data, "preset", "fast", 0);
            av_opt_set_int(codec->priv_data, "crf", settings.quality, 0);
        } else {
            // About 0.1 bit a pixel: a sharp picture of a moving scene.
            codec->bit_rate =
                static_cast<std::int64_t>(settings.width) * settings.height * fps / 10;
        }
        if ((err = avcodec_open2(codec, h264, nullptr)) < 0)
            return Failure{"the " + encoder + " encoder did not start: " + AvError(err)};
        if ((err = avcodec_parameters_from_context(stream->codecpar, codec)) < 0)
            return Failure{"cannot describe the video stream: " + AvError(err)};
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;

        frame->format = codec->pix_fmt;
        frame->width = codec->width;
        frame->height = codec->height;
        if ((err = av_frame_get_buffer(frame, 0)) < 0)
            return Failure{"out of memory: " + AvError(err)};
        convert = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width,
                                 settings.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                 nullptr);
        if (!convert) return Failure{"no RGBA to yuv420p conversion"};
        // BT.709 coefficients into limited range, as the stream says.
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(convert, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

        if ((err = avio_open(&format->pb, url.c_str(), AVIO_FLAG_WRITE)) < 0)
            return Failure{"cannot write " + target + ": " + AvError(err)};
        AVDictionary* muxing = nullptr;
        av_dict_set(&muxing, "movflags", "+faststart", 0);
        err = avformat_write_header(format, &muxing);
        av_dict_free(&muxing);
        if (err < 0) return Failure{"cannot start " + target + ": " + AvError(err)};
        return {};
    }

    // Sends a frame (null: the end) and writes the packets the encoder has ready.
    Result<void> Encode(AVFrame* in) {
        int err = avcodec_send_frame(codec, in);
        if (err < 0) return Failure{"the encoder refused a frame: " + AvError(err)};
        while ((err = avcodec_receive_packet(codec, packet)) >= 0) {
            // The end's flush may hold many frames: a signal stops it between packets.
            if (Interrupted()) {
                av_packet_unref(packet);
                return Failure{"interrupted"};
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            err = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (err < 0) return Failure{"cannot write " + target + ": " + AvError(err)};
        }
        if (err != AVERROR(EAGAIN) && err != AVERROR_EOF)
            return Failure{"the encoder failed: " + AvError(err)};
        return {};
    }
};

VideoEncoder::VideoEncoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoEncoder::~VideoEncoder() = default;

Result<std::unique_ptr<VideoEncoder>> VideoEncoder::Open(const std::string& path,
                                                         const VideoSettings& settings) {
    if (settings.width < 2 || settings.height < 2 || settings.width % 2 != 0 ||
        settings.height % 2 != 0) {
        return Failure{"a video needs an even width and height of at least 2"};
    }
    if (settings.fps < 1 || settings.fps > 240)
        return Failure{"a video needs 1 to 240 frames per second"};
    if (path.empty()) return Failure{"a video needs a file name"};
    if (auto target = CheckOutputTarget(path); !target) return Failure{target.error()};
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    SweepOurStaleTempFiles(folder.empty() ? "." : folder.string());
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->target = path;
    impl->temporary = TempFileBeside(path);
    if (auto started = impl->Start(); !started) return Failure{started.error()};
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(impl)));
}

Result<void> VideoEncoder::AddFrame(std::span<const std::uint8_t> rgba) {
    Impl& m = *impl_;
    if (m.finished) return Failure{"the video is finished"};
    const std::size_t bytes = static_cast<std::size_t>(m.settings.width) *
                              static_cast<std::size_t>(m.settings.height) * 4;
    if (rgba.size() != bytes) return Failure{"a frame of the wrong size"};
    if (int err = av_frame_make_writable(m.frame); err < 0)
        return Failure{"out of memory: " + AvError(err)};
    const std::uint8_t* source[] = {rgba.data()};
    const int sourceStride[] = {4 * m.settings.width};
    sws_scale(m.convert, source, sourceStride, 0, m.settings.height, m.frame->data,
              m.frame->linesize);
    m.frame->pts = m.frames;
    if (auto sent = m.Encode(m.frame); !sent) return sent;
    ++m.frames;
    return {};
}

Result<void> VideoEncoder::Finish() {
    Impl& m = *impl_;
    if (m.finished) return Failure{"the video is finished"};
    if (m.frames == 0) return Failure{"a video needs at least one frame"};
    if (auto flushed = m.Encode(nullptr); !flushed) return flushed;
    // With +faststart the trailer moves the index in front of the frames.
    if (int err = av_write_trailer(m.format); err < 0)
        return Failure{"cannot finish " + m.target + ": " + AvError(err)};
    if (int err = avio_closep(&m.format->pb); err < 0)
        return Failure{"cannot write " + m.target + ": " + AvError(err)};
    // On the disk before it replaces anything.
    if (int fd = ::open(m.temporary.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const bool flushed = ::fsync(fd) == 0;
        const int err = errno;
        ::close(fd);
        if (!flushed) return Failure{"cannot flush " + m.target + ": " + std::strerror(err)};
    }
    // A signal that came while the file was finished leaves the target as it was.
    if (Interrupted()) return Failure{"interrupted"};
    // The target may have changed during a long recording.
    if (auto target = CheckOutputTarget(m.target); !target) return target;
    if (::rename(m.temporary.c_str(), m.target.c_str()) != 0) {
        return Failure{"cannot replace " + m.target + ": " + std::strerror(errno)};
    }
    m.finished = true;
    return {};
}

std::int64_t VideoEncoder::frames() const {
    return impl_->frames;
}

const std::string& VideoEncoder::encoderName() const {
    return impl_->encoder;
}

}  // namespace ty
