#pragma once
// Reads back a video clip for the tests: its stream's description, the order of the
// MP4 file's top-level boxes, every frame decoded to RGBA (top row first), and the
// sound stream decoded to samples.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Orvane::Toppleyard::testing {

// Check ok first: after a failure, error says why and the fields read before it keep their values.
struct ClipInfo {
    bool ok = false;
    std::string error;
    std::string container;  // the demuxer's names ("mov,mp4,m4a,3gp,3g2,mj2")
    std::string codec;      // "h264"
    int profile = 0;        // FF_PROFILE_H264_*
    int level = 0;          // 42 for 4.2
    std::string pixelFormat;
    std::string colorSpace;  // "bt709"
    int width = 0, height = 0;
    double fps = 0;
    int frames = 0;  // decoded
};

// The four-letter names of the file's top-level boxes, in file order.
inline std::vector<std::string> Mp4TopBoxes(const std::string& path) {
    std::vector<std::string> boxes;
    std::ifstream in(path, std::ios::binary);
    for (;;) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        // The size is big-endian: bytes 00 00 01 08 give 264.
        std::uint64_t size = (std::uint64_t{head[0]} << 24) | (std::uint64_t{head[1]} << 16) |
                             (std::uint64_t{head[2]} << 8) | head[3];
        boxes.emplace_back(reinterpret_cast<char*>(head + 4), 4);
        // A box's size includes its header, so this holds the bytes already read. A 24-byte box
        // with the short header leaves 16 to skip.
        std::uint64_t header = 8;
        if (size == 1) {  // a 64-bit size follows
            unsigned char big[8];
            if (!in.read(reinterpret_cast<char*>(big), 8)) break;
            size = 0;
            for (unsigned char b : big) size = (size << 8) | b;
            header = 16;
        }
        // The name is already recorded, so a last box of size 0 is still listed. Any other size
        // below the header would wrap around in the subtraction.
        if (size < header) break;  // 0: to the end of the file
        in.seekg(static_cast<std::streamoff>(size - header), std::ios::cur);
    }
    return boxes;
}

// Decodes every frame of the clip's video stream, handing each one over as RGBA.
inline ClipInfo DecodeClip(
    const std::string& path,
    const std::function<void(int index, const std::vector<std::uint8_t>& rgba)>& onFrame = {}) {
    ClipInfo info;
    AVFormatContext* format = nullptr;
    // The "file:" prefix stops FFmpeg from taking a colon in the path for a protocol. A failed
    // open leaves nothing to free, so this return can skip finish.
    if (avformat_open_input(&format, ("file:" + path).c_str(), nullptr, nullptr) < 0) {
        info.error = "cannot open " + path;
        return info;
    }
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVFrame* converted = av_frame_alloc();  // FFmpeg's padded buffer: swscale writes past rows
    AVPacket* packet = av_packet_alloc();
    SwsContext* convert = nullptr;
    std::vector<std::uint8_t> rgba;
    // The free calls accept null, so this works at any stage, even before codec or convert exists.
    // An empty error means success.
    auto finish = [&](std::string error) {
        info.error = std::move(error);
        info.ok = info.error.empty();
        sws_freeContext(convert);
        av_packet_free(&packet);
        av_frame_free(&converted);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        return info;
    };
    if (avformat_find_stream_info(format, nullptr) < 0) return finish("no stream info");
    info.container = format->iformat->name;
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return finish("no video stream");
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    info.codec = avcodec_get_name(par->codec_id);
    info.profile = par->profile;
    info.level = par->level;
    info.width = par->width;
    info.height = par->height;
    // Null for a format FFmpeg has no name for, and a std::string must not be built from null.
    const char* pix = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format));
    info.pixelFormat = pix ? pix : "";
    const char* space = av_color_space_name(par->color_space);
    info.colorSpace = space ? space : "";
    // The rate is a fraction: 30000/1001 becomes about 29.97.
    info.fps = av_q2d(format->streams[stream]->avg_frame_rate);
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, par) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
        return finish("the decoder did not start");
    }
    // One packet may yield no frame or several, because the decoder can hold frames back to
    // reorder them. So this receives until the call returns a negative value.
    auto drain = [&]() {
        while (avcodec_receive_frame(codec, frame) >= 0) {
            if (onFrame) {
                // Returns the same context while size and format stay the same, so it is not
                // rebuilt for each frame.
                convert = sws_getCachedContext(convert, frame->width, frame->height,
                                               static_cast<AVPixelFormat>(frame->format),
                                               frame->width, frame->height, AV_PIX_FMT_RGBA,
                                               SWS_POINT, nullptr, nullptr, nullptr);
                // As a player does: the matrix and range the stream declares.
                const int matrix = frame->colorspace == AVCOL_SPC_UNSPECIFIED
                                       ? SWS_CS_DEFAULT
                                       : static_cast<int>(frame->colorspace);
                // The output is full range. Brightness stays at 0, and 1 << 16 is 1.0 in 16.16
                // fixed point, so contrast and saturation are unchanged.
                sws_setColorspaceDetails(convert, sws_getCoefficients(matrix),
                                         frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0,
                                         sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                                         1 << 16);
                // True for the first frame, as an empty AVFrame has width 0, and again if the size
                // changes. The buffer call needs format and size set beforehand.
                if (converted->width != frame->width || converted->height != frame->height) {
                    av_frame_unref(converted);
                    converted->format = AV_PIX_FMT_RGBA;
                    converted->width = frame->width;
                    converted->height = frame->height;
                    av_frame_get_buffer(converted, 0);
                }
                sws_scale(convert, frame->data, frame->linesize, 0, frame->height, converted->data,
                          converted->linesize);
                // linesize may include padding, so rows are copied one at a time into a tight
                // buffer. A width of 1080 gives 4320 bytes a row.
                const std::size_t row = static_cast<std::size_t>(frame->width) * 4;
                rgba.resize(row * static_cast<std::size_t>(frame->height));
                for (int y = 0; y < frame->height; ++y) {
                    std::copy_n(converted->data[0] +
                                    static_cast<std::ptrdiff_t>(y) * converted->linesize[0],
                                row, rgba.data() + row * static_cast<std::size_t>(y));
                }
                // Indices start at 0, as the count goes up afterwards. The next frame overwrites
                // rgba, so a callback that keeps the pixels must copy them.
                onFrame(info.frames, rgba);
            }
            ++info.frames;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(codec, packet);
            drain();
        }
        // Packets of other streams are released here too, before the next read reuses the struct.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, so it gives up the frames it still
    // holds. Without it the clip's last frames could be missed.
    avcodec_send_packet(codec, nullptr);
    drain();
    return finish("");
}

struct SoundInfo {
    bool ok = false;
    std::string error;
    bool present = false;  // the clip has a sound stream
    std::string codec;     // "aac"
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> mono;  // every decoded sample, the channels averaged
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(mono.size()) / sampleRate : 0;
    }
};

// Decodes the clip's sound stream, if it has one (present false and ok true if not).
inline SoundInfo DecodeSound(const std::string& path) {
    SoundInfo info;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, ("file:" + path).c_str(), nullptr, nullptr) < 0) {
        info.error = "cannot open " + path;
        return info;
    }
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    auto finish = [&](std::string error) {
        info.error = std::move(error);
        info.ok = info.error.empty();
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        return info;
    };
    if (avformat_find_stream_info(format, nullptr) < 0) return finish("no stream info");
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream == AVERROR_STREAM_NOT_FOUND) return finish("");
    if (stream < 0 || !decoder) return finish("no decoder for the sound stream");
    info.present = true;
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    info.codec = avcodec_get_name(par->codec_id);
    info.sampleRate = par->sample_rate;
    info.channels = par->ch_layout.nb_channels;
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, par) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
        return finish("the sound decoder did not start");
    }
    bool planarFloat = true;
    auto drain = [&]() {
        while (avcodec_receive_frame(codec, frame) >= 0) {
            if (frame->format != AV_SAMPLE_FMT_FLTP) planarFloat = false;
            const int channels = frame->ch_layout.nb_channels;
            for (int i = 0; planarFloat && i < frame->nb_samples; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += reinterpret_cast<const float*>(frame->extended_data[c])[i];
                info.mono.push_back(sum / static_cast<float>(channels));
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(codec, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(codec, nullptr);
    drain();
    return finish(planarFloat ? "" : "the sound decoder gave samples other than planar floats");
}

}  // namespace Orvane::Toppleyard::testing
