/*
 * Sounds a tone on the first output that works, in this order: a tone-capable input event device,
 * the console's tone ioctl, or a square wave synthesised through the audio library; otherwise it
 * stays silent. probe makes that choice once, on the first speaker_on, and registers silencing for
 * both abrupt and ordinary process ends. The device and ioctl outputs keep sounding by themselves
 * until switched off. The synthesised tone sounds only while the caller keeps calling
 * speaker_feed, which writes at most 10 ms per call and returns how many milliseconds it queued.
 */
#include "terminal/speaker.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "io/process_end.h"
#include "io/shared_lib.h"

namespace {

// Unprobed lasts until the first speaker_on; Silent is also taken when the synthesised output
// fails during a feed.
enum class Kind { Unprobed, InputDevice, ToneIoctl, Synth, Silent };

Kind kind = Kind::Unprobed;
int device_fd = -1;        // input device, or the console for the ioctl
bool owns_device_fd = false;
// The terminal backend's signal handlers call speaker_emergency_off, which reads and clears this
// flag.
volatile bool sounding = false;

// The synthesised tone, through the audio library, which is loaded when a
// tone is first synthesised.
SharedLib asound{"libasound.so.2"};
struct AlsaCalls {
    decltype(snd_lib_error_set_handler)* lib_error_set_handler = nullptr;
    decltype(snd_pcm_open)* pcm_open = nullptr;
    decltype(snd_pcm_nonblock)* pcm_nonblock = nullptr;
    decltype(snd_pcm_set_params)* pcm_set_params = nullptr;
    decltype(snd_pcm_close)* pcm_close = nullptr;
    decltype(snd_pcm_drop)* pcm_drop = nullptr;
    decltype(snd_pcm_drain)* pcm_drain = nullptr;
    decltype(snd_pcm_state)* pcm_state = nullptr;
    decltype(snd_pcm_prepare)* pcm_prepare = nullptr;
    decltype(snd_pcm_writei)* pcm_writei = nullptr;
    decltype(snd_pcm_recover)* pcm_recover = nullptr;
} alsa;

// The && chain stops at the first symbol that is missing, so a false result can leave some
// pointers bound and others null.
bool load_alsa() {
    return bind_symbol(asound, alsa.lib_error_set_handler, "snd_lib_error_set_handler") &&
           bind_symbol(asound, alsa.pcm_open, "snd_pcm_open") &&
           bind_symbol(asound, alsa.pcm_nonblock, "snd_pcm_nonblock") &&
           bind_symbol(asound, alsa.pcm_set_params, "snd_pcm_set_params") &&
           bind_symbol(asound, alsa.pcm_close, "snd_pcm_close") &&
           bind_symbol(asound, alsa.pcm_drop, "snd_pcm_drop") &&
           bind_symbol(asound, alsa.pcm_drain, "snd_pcm_drain") &&
           bind_symbol(asound, alsa.pcm_state, "snd_pcm_state") &&
           bind_symbol(asound, alsa.pcm_prepare, "snd_pcm_prepare") &&
           bind_symbol(asound, alsa.pcm_writei, "snd_pcm_writei") &&
           bind_symbol(asound, alsa.pcm_recover, "snd_pcm_recover");
}

snd_pcm_t* pcm = nullptr;
constexpr unsigned sample_rate = 44100;
constexpr unsigned latency_us = 50000;
unsigned tone_hz = 0;
double phase = 0.0;        // position within one period, 0..1

// Bits are packed into unsigned longs, low bit first; with 64-bit longs, bit 65 is bit 1 of
// bits[1].
bool has_bit(const unsigned long* bits, unsigned bit) {
    const unsigned per = sizeof(unsigned long) * CHAR_BIT;
    return (bits[bit / per] >> (bit % per)) & 1ul;
}

// Each array holds one bit per code, rounded up to whole words. The device qualifies only if it
// reports EV_SND among its event types and SND_TONE among its sound codes.
bool is_tone_device(int fd) {
    unsigned long ev[(EV_MAX + 1 + sizeof(unsigned long) * CHAR_BIT - 1) / (sizeof(unsigned long) * CHAR_BIT)] = {};
    unsigned long snd[(SND_MAX + 1 + sizeof(unsigned long) * CHAR_BIT - 1) / (sizeof(unsigned long) * CHAR_BIT)] = {};
    if (ioctl(fd, EVIOCGBIT(0, sizeof ev), ev) < 0 || !has_bit(ev, EV_SND)) return false;
    if (ioctl(fd, EVIOCGBIT(EV_SND, sizeof snd), snd) < 0) return false;
    return has_bit(snd, SND_TONE);
}

// The platform speaker's usual path is tried first, then event0 through event31; the fd that
// passes is kept and closed at process end.
bool open_input_device() {
    int fd = open("/dev/input/by-path/platform-pcspkr-event-spkr", O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && is_tone_device(fd)) {
        device_fd = fd;
        owns_device_fd = true;
        return true;
    }
    if (fd >= 0) close(fd);
    for (int i = 0; i < 32; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "/dev/input/event%d", i);
        fd = open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (is_tone_device(fd)) {
            device_fd = fd;
            owns_device_fd = true;
            return true;
        }
        close(fd);
    }
    return false;
}

// KIOCSOUND only works on a virtual console; switching the tone off is a
// harmless way to ask.
bool open_tone_ioctl(int console_fd) {
    // The terminal's fd is only borrowed, so it is not closed at the end; a /dev/console fd opened
    // here is owned.
    if (console_fd >= 0 && ioctl(console_fd, KIOCSOUND, 0) == 0) {
        device_fd = console_fd;
        owns_device_fd = false;
        return true;
    }
    int fd = open("/dev/console", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    if (ioctl(fd, KIOCSOUND, 0) == 0) {
        device_fd = fd;
        owns_device_fd = true;
        return true;
    }
    close(fd);
    return false;
}

// The audio library reports its failures on standard error by default; the
// program writes nothing there but its own messages.
void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

bool open_synth() {
    if (!load_alsa()) return false;
    alsa.lib_error_set_handler(quiet_alsa_errors);
    // Opening non-blocking keeps a busy device from stalling the open; the next call switches to
    // blocking writes, so speaker_feed waits for room.
    if (alsa.pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm = nullptr;
        return false;
    }
    // The stream is mono, 16-bit, 44100 Hz, with resampling allowed and 50 ms latency.
    if (alsa.pcm_nonblock(pcm, 0) < 0 ||
        alsa.pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, sample_rate,
                           1, latency_us) < 0) {
        alsa.pcm_close(pcm);
        pcm = nullptr;
        return false;
    }
    return true;
}

void close_synth() {
    if (!pcm) return;
    alsa.pcm_drop(pcm);
    alsa.pcm_close(pcm);
    pcm = nullptr;
}

void probe(int console_fd) {
    if (kind != Kind::Unprobed) return;
    if (open_input_device()) kind = Kind::InputDevice;
    else if (open_tone_ioctl(console_fd)) kind = Kind::ToneIoctl;
    else if (open_synth()) kind = Kind::Synth;
    else kind = Kind::Silent;
    // Registered whichever kind was chosen, including Silent, whose silencing does nothing.
    on_abrupt_end(speaker_emergency_off);
    on_process_end(EndStep::SilenceSpeaker, [] {
        speaker_emergency_off();
        close_synth();
        if (owns_device_fd) close(device_fd);
        owns_device_fd = false;
    });
}

void write_tone_event(int hz) {
    input_event e{};
    e.type = EV_SND;
    e.code = SND_TONE;
    e.value = hz;
    ssize_t ignored = write(device_fd, &e, sizeof e);
    (void)ignored;
}

}  // namespace

void speaker_on(uint16_t hz, int console_fd) {
    // Frequencies of 18 Hz and below are ignored and leave any current tone as it is.
    if (hz <= 18) return;
    probe(console_fd);
    switch (kind) {
    case Kind::InputDevice:
        write_tone_event(hz);
        sounding = true;
        break;
    case Kind::ToneIoctl:
        // KIOCSOUND takes a divisor of a 1193180 Hz clock; 440 Hz gives 2711.
        ioctl(device_fd, KIOCSOUND, 1193180 / hz);
        sounding = true;
        break;
    case Kind::Synth:
        // Nothing sounds yet: the samples are made by speaker_feed.
        tone_hz = hz;
        sounding = true;
        break;
    default:
        break;
    }
}

void speaker_off(bool at_once) {
    if (!sounding) return;
    if (kind == Kind::Synth) {
        sounding = false;
        tone_hz = 0;
        phase = 0.0;
        // Dropping discards the queued samples at once; draining waits until they have played.
        if (at_once) alsa.pcm_drop(pcm);
        else alsa.pcm_drain(pcm);
        return;
    }
    speaker_emergency_off();
}

bool speaker_needs_feed() { return kind == Kind::Synth && sounding && pcm; }

int speaker_feed(int ms, bool& interrupted) {
    interrupted = false;
    if (!speaker_needs_feed() || ms <= 0) return 0;
    constexpr int chunk_frames = sample_rate / 100;  // 10 ms
    int16_t samples[chunk_frames];
    // For example, ms = 3 gives 132 frames, and ms = 25 gives 1102, which is capped at 441.
    int frames = static_cast<int>(static_cast<long>(ms) * sample_rate / 1000);
    if (frames > chunk_frames) frames = chunk_frames;
    if (frames <= 0) frames = 1;
    const double step = static_cast<double>(tone_hz) / sample_rate;
    for (int i = 0; i < frames; ++i) {
        // Square wave: with 441 Hz the step is 0.01, so 50 samples at +6000 are followed by 50 at
        // -6000. Phase carries over between calls, so chunks join without a jump.
        samples[i] = phase < 0.5 ? 6000 : -6000;
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
    }
    snd_pcm_state_t state = alsa.pcm_state(pcm);
    // A stream that is freshly set up or has underrun must be prepared again before it accepts
    // writes.
    if (state == SND_PCM_STATE_SETUP || state == SND_PCM_STATE_XRUN) alsa.pcm_prepare(pcm);
    snd_pcm_sframes_t done = alsa.pcm_writei(pcm, samples, static_cast<snd_pcm_uframes_t>(frames));
    // A signal cut the write short; nothing is counted as queued, and the caller checks for a
    // break and tries again.
    if (done == -EINTR) {
        interrupted = true;
        return 0;
    }
    // An underrun or suspend gets one silent recovery and one more write.
    if (done == -EPIPE || done == -ESTRPIPE) {
        if (alsa.pcm_recover(pcm, static_cast<int>(done), 1) == 0)
            done = alsa.pcm_writei(pcm, samples, static_cast<snd_pcm_uframes_t>(frames));
    }
    // Any other failure switches synthesis off for the rest of the run.
    if (done <= 0) {
        close_synth();
        kind = Kind::Silent;
        sounding = false;
        return 0;
    }
    // 441 frames give 10 ms. Fewer than 44 frames round down to 0, but 1 is returned because the
    // caller treats 0 as a device failure.
    int queued = static_cast<int>(done * 1000 / sample_rate);
    return queued > 0 ? queued : 1;
}

void speaker_emergency_off() {
    if (!sounding) return;
    if (kind == Kind::InputDevice) write_tone_event(0);
    else if (kind == Kind::ToneIoctl) ioctl(device_fd, KIOCSOUND, 0);
    // The synthesised tone stays marked as sounding here; speaker_off ends it, or the process-end
    // step drops the stream.
    if (kind != Kind::Synth) sounding = false;
}
