// CD audio from a disc image: how long "play cdrom from" takes to reach the first sample
// handed to the sound output, and how much processor time a second of playback costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "platform/mci/cdio_drive.h"
#include "platform/mci/cdio_image_writer.h"
#include "platform/mci/driver.h"

namespace {

// A 60-second, one-track disc of a tone, written once.
const std::string& benchImage() {
    static std::string cue = [] {
        std::string dir = "/tmp/sonavel-bench-XXXXXX";
        if (!mkdtemp(dir.data())) std::abort();
        plat::ImageDisc disc;
        plat::ImageTrack track;
        std::size_t frames = 60 * 44100;
        track.samples.resize(frames * 2);
        for (std::size_t i = 0; i < frames; ++i)
            track.samples[2 * i] = track.samples[2 * i + 1] = std::int16_t(8000 * std::sin(i * 0.0627));
        disc.tracks.push_back(std::move(track));
        std::string error;
        if (!plat::writeBinCue(dir + "/bench.cue", dir + "/bench.bin", disc, error)) std::abort();
        return dir + "/bench.cue";
    }();
    return cue;
}

plat::CdioDrive* installImageDrive(plat::SinkKind kind, plat::SinkPace pace) {
    plat::CdioDriveOptions options;
    options.source.path = benchImage();
    options.sink.kind = kind;
    options.sink.pace = pace;
    auto drive = std::make_unique<plat::CdioDrive>(options);
    plat::CdioDrive* raw = drive.get();
    plat::installDrive(std::move(drive));
    plat::mciSendString("open cdaudio shareable alias cdrom", nullptr, 0);
    plat::mciSendString("set cdrom time format ms", nullptr, 0);
    return raw;
}

std::int64_t steadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// From sending "play cdrom from" to the first frames handed to the (silent) output.
void BM_PlayToFirstSample(benchmark::State& state) {
    plat::CdioDrive* drive = installImageDrive(plat::SinkKind::none, plat::SinkPace::clock);
    int i = 0;
    for (auto _ : state) {
        std::string command = "play cdrom from " + std::to_string(2000 + (i++ % 50) * 1000);
        std::int64_t sent = steadyNs();
        plat::mciSendString(command.c_str(), nullptr, 0);
        while (drive->playback()->firstWriteNs() == 0) std::this_thread::yield();
        state.SetIterationTime(double(drive->playback()->firstWriteNs() - sent) * 1e-9);
        plat::mciSendString("stop cdrom", nullptr, 0);
    }
    plat::resetMciDriver();
}
BENCHMARK(BM_PlayToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// Processor time of the whole process per second of audio played in real time.
void cpuPerSecond(benchmark::State& state, plat::SinkKind kind) {
    plat::CdioDrive* drive = installImageDrive(kind, plat::SinkPace::clock);
    if (std::string(drive->playback()->sinkName()) != (kind == plat::SinkKind::alsa ? "alsa" : "none")) {
        plat::resetMciDriver();
        state.SkipWithError("no sound device");
        return;
    }
    const double seconds = 3;
    double cpu = 0;
    for (auto _ : state) {
        double before = cpuSeconds();
        plat::mciSendString("play cdrom from 2000", nullptr, 0);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        plat::mciSendString("stop cdrom", nullptr, 0);
        cpu += cpuSeconds() - before;
    }
    state.counters["cpu_percent_of_a_core"] = 100 * cpu / (seconds * double(state.iterations()));
    plat::resetMciDriver();
}
void BM_CpuPerSecondSilent(benchmark::State& state) { cpuPerSecond(state, plat::SinkKind::none); }
void BM_CpuPerSecondAlsa(benchmark::State& state) { cpuPerSecond(state, plat::SinkKind::alsa); }
BENCHMARK(BM_CpuPerSecondSilent)->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_CpuPerSecondAlsa)->Iterations(2)->Unit(benchmark::kSecond);

// Reading and handing over 60 s of audio as fast as possible: the work itself, without
// the waiting of real-time play.
void BM_ReadSixtySecondsFast(benchmark::State& state) {
    plat::CdioDrive* drive = installImageDrive(plat::SinkKind::none, plat::SinkPace::fast);
    double cpu = 0;
    for (auto _ : state) {
        double before = cpuSeconds();
        plat::mciSendString("play cdrom from 2000 to 62000", nullptr, 0);
        while (drive->state() != plat::TransportState::stopped) std::this_thread::sleep_for(std::chrono::microseconds(200));
        cpu += cpuSeconds() - before;
    }
    state.counters["cpu_ms_per_audio_second"] = 1000 * cpu / (60 * double(state.iterations()));
    plat::resetMciDriver();
}
BENCHMARK(BM_ReadSixtySecondsFast)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
