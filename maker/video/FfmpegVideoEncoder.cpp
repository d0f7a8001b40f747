// The greeting's video written with FFmpeg's libraries.
#include "video/FfmpegVideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace kimbo {

namespace {

// Turns BGRA frames and 16-bit sound samples into an H.264 and AAC MP4 file. The constructor opens
// the encoders and then the file, whose header must be written before any packet. addFrame
// converts the changed part of one kept YUV picture and encodes it, while addSound converts
// samples into a queue from which whole encoder blocks are taken. Both end in encode, which drains
// the packets into the file. Timestamps come only from counting frames and samples, so the order
// of calls is the timing, and finish must come last to flush the encoders and complete the file.
std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Every failure of the libraries ends the video with what failed and why.
void check(int result, const std::string& what)
{
    if (result < 0)
        throw VideoError("The video could not be written: " + what + ": " + errorText(result));
}

// The counterpart of check for calls that report failure with a null pointer and no error code.
template <class T> T* checked(T* made, const std::string& what)
{
    if (!made)
        throw VideoError("The video could not be written: " + what);
    return made;
}

// The parts of a frame to convert, as one box on even pixels with a margin, so that the
// colour of the pixels next to a change (kept for 2 x 2 blocks, filtered across neighbours)
// is worked out as for the whole frame.
SDL_Rect boxAround(const std::vector<SDL_Rect>& changed, int width, int height)
{
    constexpr int Margin = 4;
    // The sides start crossed, so the first part sets all four and later ones can only widen the
    // box.
    int left = width, top = height, right = 0, bottom = 0;
    for (const SDL_Rect& part : changed) {
        left = std::min(left, part.x);
        top = std::min(top, part.y);
        right = std::max(right, part.x + part.w);
        bottom = std::max(bottom, part.y + part.h);
    }
    // Clearing the lowest bit rounds down to even; the + 1 below makes it round up. A part with x
    // 101 and w 10 gives left 97, so 96, and right 111 + 5 = 116. A left of 1 becomes -4 and is
    // held at 0.
    left = std::max(0, (left - Margin) & ~1);
    top = std::max(0, (top - Margin) & ~1);
    right = std::min(width, (right + Margin + 1) & ~1);
    bottom = std::min(height, (bottom + Margin + 1) & ~1);
    // Without parts the sides stay crossed, 1076 to 4 at a width of 1080, and the size becomes 0
    // instead of negative.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

} // namespace

struct FfmpegVideoEncoder::Streams
{
    // Also runs when the constructor throws halfway, so each pointer may still be null. The file
    // is closed before the context that holds its handle is freed; after finish the handle is
    // already null and is not closed twice.
    ~Streams()
    {
        if (output && output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        av_frame_free(&picture);
        av_frame_free(&block);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        swr_free(&resampler);
        if (fifo)
            av_audio_fifo_free(fifo);
    }

    void openVideo();
    void openSound();
    // Hands `frame` (null: the end) to the encoder and writes every packet it has ready.
    void encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    // Encodes the sound held, in the encoder's blocks; the last one may be short when `all`.
    void encodeSound(bool all);

    VideoFormat format;
    AVFormatContext* output = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    // Both streams belong to `output` and are freed with it.
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* block = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    // The next frame's timestamp, in units of one frame's time.
    std::int64_t framesWritten = 0;
    // The next sound block's timestamp, in units of one sample's time.
    std::int64_t samplesWritten = 0;
    bool finished = false;
};

void FfmpegVideoEncoder::Streams::openVideo()
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        throw VideoError("The video could not be written: this FFmpeg has no H.264 encoder "
                         "(libx264).");
    video = checked(avcodec_alloc_context3(codec), "no video encoder");
    video->width = format.width;
    video->height = format.height;
    video->time_base = {1, format.framesPerSecond};
    video->framerate = {format.framesPerSecond, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->profile = FF_PROFILE_H264_HIGH;
    // The quality setting decides the size until this cap: 1,750,000 bits a second, over a buffer
    // of 3,500,000 bits, which is two seconds at the full rate.
    video->rc_max_rate = std::int64_t(MostVideoKbps) * 1000;
    video->rc_buffer_size = MostVideoKbps * 2000;
    // The colours as the conversion below works them out (BT.601, limited range).
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_range = AVCOL_RANGE_MPEG;
    // MP4 keeps the encoder's parameters in the file's header instead of in the packets. The flag
    // has to be set before the encoder is opened, like the options below.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", Preset, 0);
    av_opt_set(video->priv_data, "tune", Tune, 0);
    video->thread_count = Threads;
    av_opt_set(video->priv_data, "profile", "high", 0);
    av_opt_set_double(video->priv_data, "crf", Quality, 0);
    check(avcodec_open2(video, codec, nullptr), "the H.264 encoder");
    videoStream = checked(avformat_new_stream(output, nullptr), "no video stream");
    videoStream->time_base = video->time_base;
    check(avcodec_parameters_from_context(videoStream->codecpar, video), "the video stream");

    picture = checked(av_frame_alloc(), "no frame");
    picture->format = video->pix_fmt;
    picture->width = video->width;
    picture->height = video->height;
    check(av_frame_get_buffer(picture, 0), "the frame");
}

void FfmpegVideoEncoder::Streams::openSound()
{
    const AVCodec* codec = checked(avcodec_find_encoder(AV_CODEC_ID_AAC), "no AAC encoder");
    sound = checked(avcodec_alloc_context3(codec), "no AAC encoder");
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = format.sampleRate;
    av_channel_layout_default(&sound->ch_layout, format.channels);
    sound->bit_rate = std::int64_t(SoundKbps) * 1000;
    sound->profile = FF_PROFILE_AAC_LOW;
    sound->time_base = {1, format.sampleRate};
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(sound, codec, nullptr), "the AAC encoder");
    soundStream = checked(avformat_new_stream(output, nullptr), "no sound stream");
    soundStream->time_base = sound->time_base;
    check(avcodec_parameters_from_context(soundStream->codecpar, sound), "the sound stream");

    // Only the sample layout changes, from interleaved 16-bit to one float plane for each channel.
    // The rate is the same on both sides, so no samples are held back for resampling.
    check(swr_alloc_set_opts2(&resampler, &sound->ch_layout, AV_SAMPLE_FMT_FLTP,
                              format.sampleRate, &sound->ch_layout, AV_SAMPLE_FMT_S16,
                              format.sampleRate, 0, nullptr),
          "the sound's conversion");
    check(swr_init(resampler), "the sound's conversion");
    // 4096 is only the starting size; the queue grows when more is written.
    fifo = checked(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, format.channels, 4096), "no memory");
    block = checked(av_frame_alloc(), "no frame");
    block->format = AV_SAMPLE_FMT_FLTP;
    block->sample_rate = format.sampleRate;
    check(av_channel_layout_copy(&block->ch_layout, &sound->ch_layout), "the sound block");
    // The encoder sets its block size when it is opened, so the block can only be made after that.
    block->nb_samples = sound->frame_size;
    check(av_frame_get_buffer(block, 0), "the sound block");
}

FfmpegVideoEncoder::FfmpegVideoEncoder(const std::string& path, const VideoFormat& format)
    : d(std::make_unique<Streams>())
{
    // The libraries' own notes stay quiet; what fails comes back as an error.
    av_log_set_level(AV_LOG_ERROR);
    d->format = format;
    // The format is named outright, so the path's extension doesn't matter.
    check(avformat_alloc_output_context2(&d->output, nullptr, "mp4", path.c_str()),
          "the MP4 writer");
    // The streams must be added before the header is written, as the header describes them.
    d->openVideo();
    if (format.channels > 0)
        d->openSound();
    d->packet = checked(av_packet_alloc(), "no packet");
    check(avio_open(&d->output->pb, path.c_str(), AVIO_FLAG_WRITE), path);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int written = avformat_write_header(d->output, &options);
    // Freed before the result is checked, so that a throw doesn't leak the options.
    av_dict_free(&options);
    check(written, path);
}

FfmpegVideoEncoder::~FfmpegVideoEncoder() = default;

void FfmpegVideoEncoder::Streams::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    check(avcodec_send_frame(codec, frame), "encoding");
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more input first; EOF comes once it has been flushed.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return;
        check(received, "encoding");
        // Each frame shows for one frame's time, the last one too.
        if (codec == video && packet->duration == 0)
            packet->duration = 1;
        // Writing the header may change a stream's time base, so the encoder's units can't be
        // assumed. With 1/30 in the encoder and 1/15360 in the stream, frame 1 becomes 512.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank, ready for the next round.
        check(av_interleaved_write_frame(output, packet), "writing");
    }
}

void FfmpegVideoEncoder::addFrame(const std::uint8_t* pixels, int pitch,
                                  const std::vector<SDL_Rect>& changed)
{
    const int width = d->format.width;
    const int height = d->format.height;
    // An empty list means the whole frame is converted, not that nothing changed.
    const SDL_Rect box = d->framesWritten == 0 || changed.empty()
        ? SDL_Rect{0, 0, width, height}
        : boxAround(changed, width, height);
    // The frame the encoder was handed last is kept, and only the box changes.
    check(av_frame_make_writable(d->picture), "the frame");
    if (box.w > 0 && box.h > 0) {
        // The converter is reused while the box keeps its size and made anew when it differs.
        d->scaler = sws_getCachedContext(d->scaler, box.w, box.h, AV_PIX_FMT_BGRA, box.w, box.h,
                                         AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                         nullptr);
        checked(d->scaler, "no colour conversion");
        const std::uint8_t* source[] = {pixels + box.y * pitch + box.x * 4};
        const int sourcePitch[] = {pitch};
        AVFrame* p = d->picture;
        // The two colour planes have half the width and height, which is why the box must start on
        // even pixels: a box at (96, 50) starts at column 48, row 25 there.
        std::uint8_t* target[] = {p->data[0] + box.y * p->linesize[0] + box.x,
                                  p->data[1] + box.y / 2 * p->linesize[1] + box.x / 2,
                                  p->data[2] + box.y / 2 * p->linesize[2] + box.x / 2};
        sws_scale(d->scaler, source, sourcePitch, 0, box.h, target, p->linesize);
    }
    d->picture->pts = d->framesWritten++;
    d->encode(d->video, d->videoStream, d->picture);
}

void FfmpegVideoEncoder::addSound(const std::int16_t* samples, std::size_t frames)
{
    if (!d->sound || frames == 0)
        return;
    std::uint8_t** converted = nullptr;
    check(av_samples_alloc_array_and_samples(&converted, nullptr, d->format.channels,
                                             int(frames), AV_SAMPLE_FMT_FLTP, 0),
          "no memory");
    const auto* source = reinterpret_cast<const std::uint8_t*>(samples);
    const int made = swr_convert(d->resampler, converted, int(frames), &source, int(frames));
    // Carries a failed conversion's negative code past the freeing below, so that check throws
    // only after the buffers are released.
    int stored = made;
    if (made >= 0)
        stored = av_audio_fifo_write(d->fifo, reinterpret_cast<void**>(converted), made);
    // The first pointer holds the one buffer shared by all channels; the second call frees the
    // array of pointers.
    av_freep(&converted[0]);
    av_freep(&converted);
    check(stored, "the sound's conversion");
    d->encodeSound(false);
}

void FfmpegVideoEncoder::Streams::encodeSound(bool all)
{
    const int size = sound->frame_size;
    // With blocks of 1024 and 2500 samples held, two blocks go out and 452 wait for more sound;
    // with `all` they go out as a short third block.
    while (av_audio_fifo_size(fifo) >= size || (all && av_audio_fifo_size(fifo) > 0)) {
        const int count = std::min(size, av_audio_fifo_size(fifo));
        // The encoder may still refer to the last block's data, which must not be overwritten.
        check(av_frame_make_writable(block), "the sound block");
        block->nb_samples = count;
        check(av_audio_fifo_read(fifo, reinterpret_cast<void**>(block->data), count),
              "the sound");
        block->pts = samplesWritten;
        samplesWritten += count;
        encode(sound, soundStream, block);
    }
}

void FfmpegVideoEncoder::finish()
{
    if (d->finished)
        return;
    // A null frame makes the encoder give up what it still holds; it accepts no frames afterwards.
    d->encode(d->video, d->videoStream, nullptr);
    if (d->sound) {
        // The short last block has to go in before the sound encoder is flushed.
        d->encodeSound(true);
        d->encode(d->sound, d->soundStream, nullptr);
    }
    // Writes the index and, for "faststart", moves it ahead of the media data, so it needs every
    // packet written first.
    check(av_write_trailer(d->output), "completing the file");
    // Checked because buffered data may fail to reach the disk only now.
    check(avio_closep(&d->output->pb), "completing the file");
    d->finished = true;
}

} // namespace kimbo
