// The one interface a host implements: a table of its routines, handed to the machine once at
// the start, and what the PC offers its host in return (the screen's changes, keys, breaks,
// the audio renderer's frames). The window, the page and the headless host each fill one table.
#pragma once

#include "pc/pc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// Where the audio stream goes: nowhere (the frames are pulled at the clock's pace in the main
// loop and nobody hears them), to a device that pulls them itself, or through the main loop to
// a listener (the page's queue, the tests' virtual card).
enum class AudioPath { Muted, Device, Loop };

// How an unpacking of the magazine's archive ended, also its program's exit status: unpacked,
// the file no archive or a damaged one, or the folder refused it.
enum class UnpackStatus { Unpacked = 0, Damaged = 1, FolderRefused = 2 };

struct Host {
    bool (*Open)();       // false: this host cannot show the PC here
    void (*TakeInput)();  // brings in what the user did, at every poll
    void (*Idle)();       // a poll found nothing: wait for something to do
    uint64_t (*Now)();    // microseconds since the host opened
    void (*SleepUntil)(uint64_t microseconds);
    void (*Charge)(uint64_t microseconds);  // drawing cost, where drawing is paced
    void (*Refresh)();                      // shows what the program wrote where it does not poll
    void (*Close)();
    AudioPath (*StartAudio)(AudioRenderer renderer, int rate);
    void (*StopAudio)();
    void (*LockAudio)();
    void (*UnlockAudio)();
    // Told the end of each unpacking of the magazine's archive; `reason` says why it failed.
    void (*Unpacked)(UnpackStatus status, const std::string& reason);
    // Told of a file of the content the program hands to the user (a bonus file), which
    // the cleanup at the end leaves in the folder.
    void (*HandedOver)(const std::string& name);
};

// Takes the settings and the host, and opens it: false when the host cannot open, and then
// the machine has no host until it is started again with another.
bool StartMachine(const MachineSettings& settings, const Host& host);

// What the PC offers its host -----------------------------------------------------------------

// A rectangle of the picture in its own pixels, corners inclusive.
struct ScreenRect {
    int X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
};

// Whether the picture differs from what the host last took: blocks written back to what was
// presented are forgotten on the way, so a redraw of the same pixels asks for no frame.
bool ScreenChanged();
// The host takes the changes for a frame: true when the whole picture must be composed again;
// otherwise the changed rectangles of the mode-16 screen (a few, each tight around the pixels
// that differ from the last frame).
bool TakeScreenChanges(std::vector<ScreenRect>& rects);

void PushKey(uint8_t character, uint8_t scan);
// The user asked to close: the break handler runs at the next poll.
void RequestBreak();
// Runs the break handler when the user asked to close; called from polls.
void CheckBreak();
// A signal that ends the run (SIGINT, SIGTERM, SIGHUP, SIGPIPE) arrived and was not yet handled.
bool SignalPending();

// Audio rendered in the main loop up to a time (nothing when a device pulls it); when it next
// wants a turn (while a device pulls it, the meters' next frame; UINT64_MAX: none). A host whose listener pulls frames
// takes them with RenderAudio, which moves the music's clock on as rendering in the loop does.
void RenderAudioUntil(uint64_t microseconds);
uint64_t AudioDueAt();
void RenderAudio(int16_t* frames, int count);
// While the program waits, music wakes it in turns of this length (the main loop's rendering,
// or the meters' frames while a device plays): the meters move 25 times a second, not at every
// frame.
constexpr uint64_t AudioTurnMicroseconds = 40000;

constexpr uint64_t FrameMicroseconds = 1000000 / 70;
constexpr uint64_t RetraceMicroseconds = 1400;

// An environment variable, "" when it is not set.
std::string Environment(const char* name);

// A line for the terminal after the process's last output (where an installed viewer keeps its
// files): written by EndProcess once the terminal is restored.
void SetClosingNote(std::string line);

}  // namespace pc
