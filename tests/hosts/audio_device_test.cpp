// The window host's sound output: the device is opened once for the whole session, so tune
// after tune starts without reopening it; where there is no sound output the user reads one
// plain line, once, whatever the audio libraries have to say, and the tunes go on silently.
// Each case runs in a child process of its own, as the device is opened once per process.
#include "hosts/hosts.h"
#include "pc/state.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

void Silence(int16_t* frames, int count) { std::fill(frames, frames + 2 * count, int16_t{0}); }

// Runs three tunes (start, stop) on the given SDL audio driver in a child; returns what the
// child wrote to standard error, in `started` how many tunes reached the device and in
// `stillOpen` whether the device stayed open after the last.
std::string ThreeTunes(const char* driver, int& started, bool& stillOpen) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDERR_FILENO);
        setenv("SDL_AUDIODRIVER", driver, 1);
        int count = 0;
        for (int tune = 0; tune < 3; ++tune) {
            count += hosts::window::StartAudio(Silence, 22000);
            hosts::window::StopAudio();
        }
        bool open = false;  // a device SDL keeps open, paused between tunes
        for (SDL_AudioDeviceID id = 1; id <= 4; ++id) open |= SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PAUSED;
        _exit(count + (open ? 10 : 0));
    }
    close(pipeEnds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    started = WIFEXITED(status) ? WEXITSTATUS(status) % 10 : -1;
    stillOpen = WIFEXITED(status) && WEXITSTATUS(status) >= 10;
    return out;
}

TEST(AudioDevice, NoSoundOutputIsOnePlainLineForTheWholeSession) {
    int started = 0;
    bool open = false;
    std::string said = ThreeTunes("no-such-driver", started, open);
    EXPECT_EQ(started, 0);
    ASSERT_EQ(said.rfind("No sound output (", 0), 0u) << said;
    EXPECT_NE(said.find("): the music plays silently.\n"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than one line: " << said;
}

TEST(AudioDevice, OpenedOnceTuneAfterTune) {
    int started = 0;
    bool open = false;
    std::string said = ThreeTunes("dummy", started, open);
    EXPECT_EQ(started, 3);
    EXPECT_TRUE(open) << "the device was closed between tunes";
    EXPECT_EQ(said, "");
}

}  // namespace
