#include "platform/video/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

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
    // Rows must stay ordered with neither limit falling from one to the next, since LevelFor takes
    // the first row that fits as the lowest.
    static constexpr Level kLevels[] = {
        {31, 3600, 108000},    {32, 5120, 216000},    {40, 8192, 245760},   {42, 8704, 522240},
        {50, 22080, 589824},   {51, 36864, 983040},   {52, 36864, 2073600}, {60, 139264, 4177920},
        {61, 139264, 8355840}, {62, 139264, 16711680}};
    // Sizes round up to whole 16-pixel macroblocks. 1080 x 1920 gives 68 * 120 = 8160 a frame: at
    // 30 fps that is 244800 a second and fits level 40, at 60 fps it is 489600, which passes over
    // 40, and 42 is the first row to hold it.
    const long frame = static_cast<long>((width + 15) / 16) * ((height + 15) / 16);
    for (const Level& level : kLevels) {
        if (frame <= level.frameMacroblocks && frame * fps <= level.macroblocksPerSecond)
            return level.idc;
    }
    // Reached when the video exceeds even the last row; the highest level is declared and opening
    // goes on.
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
    // The sound stream, when the settings ask for one.
    AVCodecContext* audioCodec = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* audioFrame = nullptr;
    std::vector<float> pendingAudio;  // interleaved stereo not yet a whole encoder block
    std::int64_t audioSamples = 0;    // per channel, added so far
    std::int64_t audioEncoded = 0;    // per channel, sent to the encoder

    ~Impl() {
        av_frame_free(&audioFrame);
        avcodec_free_context(&audioCodec);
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

        if (settings.audioSampleRate > 0) {
            if (auto sound = StartAudio(); !sound) return sound;
        }

        if ((err = avio_open(&format->pb, url.c_str(), AVIO_FLAG_WRITE)) < 0)
            return Failure{"cannot write " + target + ": " + AvError(err)};
        AVDictionary* muxing = nullptr;
        av_dict_set(&muxing, "movflags", "+faststart", 0);
        err = avformat_write_header(format, &muxing);
        av_dict_free(&muxing);
        if (err < 0) return Failure{"cannot start " + target + ": " + AvError(err)};
        return {};
    }

    // FFmpeg's native AAC encoder (always built in), stereo, planar floats.
    Result<void> StartAudio() {
        const AVCodec* aac = avcodec_find_encoder_by_name("aac");
        if (!aac) return Failure{"this FFmpeg has no AAC encoder"};
        audioStream = avformat_new_stream(format, nullptr);
        audioCodec = avcodec_alloc_context3(aac);
        audioFrame = av_frame_alloc();
        if (!audioStream || !audioCodec || !audioFrame) return Failure{"out of memory"};
        audioCodec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audioCodec->sample_rate = settings.audioSampleRate;
        av_channel_layout_default(&audioCodec->ch_layout, 2);
        audioCodec->bit_rate = 160000;
        audioCodec->time_base = {1, settings.audioSampleRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int err = avcodec_open2(audioCodec, aac, nullptr);
        if (err < 0) return Failure{"the AAC encoder did not start: " + AvError(err)};
        if ((err = avcodec_parameters_from_context(audioStream->codecpar, audioCodec)) < 0)
            return Failure{"cannot describe the sound stream: " + AvError(err)};
        audioStream->time_base = audioCodec->time_base;
        audioFrame->format = audioCodec->sample_fmt;
        audioFrame->sample_rate = audioCodec->sample_rate;
        if ((err = av_channel_layout_copy(&audioFrame->ch_layout, &audioCodec->ch_layout)) < 0)
            return Failure{"out of memory: " + AvError(err)};
        audioFrame->nb_samples = audioCodec->frame_size;
        if ((err = av_frame_get_buffer(audioFrame, 0)) < 0)
            return Failure{"out of memory: " + AvError(err)};
        return {};
    }

    // Encodes the pending sound in whole encoder blocks; at the end (`last`) also the
    // shorter rest, then drains the encoder.
    Result<void> EncodeAudio(bool last) {
        const int block = audioCodec->frame_size;
        std::size_t used = 0;
        for (;;) {
            const std::size_t left = (pendingAudio.size() - used) / 2;
            if (left == 0 || (left < static_cast<std::size_t>(block) && !last)) break;
            const int n =
                static_cast<int>(std::min<std::size_t>(left, static_cast<std::size_t>(block)));
            if (int err = av_frame_make_writable(audioFrame); err < 0)
                return Failure{"out of memory: " + AvError(err)};
            audioFrame->nb_samples = n;
            auto* l = reinterpret_cast<float*>(audioFrame->data[0]);
            auto* r = reinterpret_cast<float*>(audioFrame->data[1]);
            for (int i = 0; i < n; ++i) {
                l[i] = pendingAudio[used + 2 * static_cast<std::size_t>(i)];
                r[i] = pendingAudio[used + 2 * static_cast<std::size_t>(i) + 1];
            }
            audioFrame->pts = audioEncoded;
            audioEncoded += n;
            used += 2 * static_cast<std::size_t>(n);
            if (auto sent = Encode(audioCodec, audioStream, audioFrame); !sent) return sent;
        }
        pendingAudio.erase(pendingAudio.begin(),
                           pendingAudio.begin() + static_cast<std::ptrdiff_t>(used));
        if (last) return Encode(audioCodec, audioStream, nullptr);
        return {};
    }

    Result<void> Encode(AVFrame* in) { return Encode(codec, stream, in); }

    // Sends a frame (null: the end) and writes the packets the encoder has ready.
    Result<void> Encode(AVCodecContext* to, AVStream* into, AVFrame* in) {
        int err = avcodec_send_frame(to, in);
        if (err < 0) return Failure{"the encoder refused a frame: " + AvError(err)};
        while ((err = avcodec_receive_packet(to, packet)) >= 0) {
            // The end's flush may hold many frames: a signal stops it between packets.
            if (Interrupted()) {
                av_packet_unref(packet);
                return Failure{"interrupted"};
            }
            av_packet_rescale_ts(packet, to->time_base, into->time_base);
            packet->stream_index = into->index;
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
    if (settings.audioSampleRate != 0 &&
        (settings.audioSampleRate < 8000 || settings.audioSampleRate > 96000)) {
        return Failure{"a sound track needs 8000 to 96000 samples a second"};
    }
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
    // The encoder may still hold a reference to the previous picture's buffers. This gives the
    // frame fresh ones in that case; without it sws_scale() would overwrite a picture still
    // waiting to be encoded.
    if (int err = av_frame_make_writable(m.frame); err < 0)
        return Failure{"out of memory: " + AvError(err)};
    const std::uint8_t* source[] = {rgba.data()};
    const int sourceStride[] = {4 * m.settings.width};
    sws_scale(m.convert, source, sourceStride, 0, m.settings.height, m.frame->data,
              m.frame->linesize);
    m.frame->pts = m.frames;
    if (auto sent = m.Encode(m.frame); !sent) return sent;
    // Counted after Encode() succeeds, so a refused frame does not raise frames().
    ++m.frames;
    return {};
}

Result<void> VideoEncoder::Finish() {
    Impl& m = *impl_;
    if (m.finished) return Failure{"the video is finished"};
    if (m.frames == 0) return Failure{"a video needs at least one frame"};
    if (auto flushed = m.Encode(nullptr); !flushed) return flushed;
    if (m.audioCodec) {
        if (auto flushed = m.EncodeAudio(true); !flushed) return flushed;
    }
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

Result<void> VideoEncoder::AddAudio(std::span<const float> interleavedStereo) {
    Impl& m = *impl_;
    if (m.finished) return Failure{"the video is finished"};
    if (!m.audioCodec) return Failure{"the video has no sound track"};
    if (interleavedStereo.size() % 2 != 0) return Failure{"sound samples come in stereo pairs"};
    m.pendingAudio.insert(m.pendingAudio.end(), interleavedStereo.begin(), interleavedStereo.end());
    m.audioSamples += static_cast<std::int64_t>(interleavedStereo.size() / 2);
    return m.EncodeAudio(false);
}

std::int64_t VideoEncoder::frames() const {
    return impl_->frames;
}

std::int64_t VideoEncoder::audioSamples() const {
    return impl_->audioSamples;
}

const std::string& VideoEncoder::encoderName() const {
    return impl_->encoder;
}

}  // namespace ty
