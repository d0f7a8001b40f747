/* The least a program can do to play a song in real time through SDL: decode in the audio
   callback straight into the device buffer (64 KiB), then end. The playing-cost benchmark's
   limit. */
#include <SDL.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

static OggVorbis_File file;
static SDL_atomic_t ended;

static void SDLCALL Fill(void* unused, Uint8* stream, int len)
{
    (void)unused;
    int filled = 0;
    while (filled < len && !SDL_AtomicGet(&ended)) {
        int link = 0;
        long r = ov_read(&file, (char*)stream + filled, len - filled, 0, 2, 1, &link);
        if (r == OV_HOLE)
            continue;
        if (r <= 0) {
            SDL_AtomicSet(&ended, 1);
            break;
        }
        filled += (int)r;
    }
    SDL_memset(stream + filled, 0, (size_t)(len - filled));
}

int main(int argc, char** argv)
{
    if (argc != 2 || ov_fopen(argv[1], &file) != 0)
        return 2;
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        return 1;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = 44100;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 16384;
    wanted.callback = Fill;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(NULL, 0, &wanted, NULL, 0);
    if (device == 0)
        return 1;
    SDL_PauseAudioDevice(device, 0);
    while (!SDL_AtomicGet(&ended))
        SDL_Delay(50);
    SDL_CloseAudioDevice(device);
    ov_clear(&file);
    SDL_Quit();
    return 0;
}
