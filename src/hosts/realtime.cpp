// The real-time loop of the window and the page (see shared.h).
#include "hosts/shared.h"

#include <algorithm>

namespace hosts {

using namespace pc;

namespace {

// Waits, at most LongestWait; the caller lets the music take its turn after.
void Wait(RealTimeHost& host, uint64_t until) {
    // A far deadline is cut short here, so returning does not mean `until` was reached;
    // SleepInRealTime checks the clock again.
    host.WaitForEvents(std::min(until, host.Now() + LongestWait));
    host.LastWait = host.Now();
}

}  // namespace

bool NeedsPresent(const RealTimeHost& host) { return host.LayoutChanged || FrameChanged(host.Shown); }

void PresentIfDue(RealTimeHost& host) {
    uint64_t now = host.Now();
    State& s = Pc();
    if (now < host.NextFrame && !s.ShowAtOnce) return;
    // Spent even when nothing has changed, so it cannot hurry a later change.
    s.ShowAtOnce = false;
    if (!NeedsPresent(host)) return;
    // Frames keep to multiples of the frame length, so a late one does not shift the next: with
    // length 100, now 250 gives 300.
    host.NextFrame = now - now % FrameMicroseconds + FrameMicroseconds;
    host.HeldSince = UINT64_MAX;
    host.Present();
}

void TakeInputInRealTime(RealTimeHost& host) {
    host.TakeEvents();
    PresentIfDue(host);
    host.TakeAudioTurn();
}

void IdleInRealTime(RealTimeHost& host) {
    PresentIfDue(host);
    uint64_t until = host.AudioDueAt();
    if (NeedsPresent(host)) until = std::min(until, host.NextFrame);
    Wait(host, until);
    PresentIfDue(host);
    host.TakeAudioTurn();
}

void RefreshInRealTime(RealTimeHost& host) {
    host.TakeEvents();
    uint64_t now = host.Now();
    if (!NeedsPresent(host)) {
        host.HeldSince = UINT64_MAX;
    } else {
        // UINT64_MAX means no change is pending; one must stay unshown for a whole frame before it
        // is presented from here.
        if (host.HeldSince == UINT64_MAX) host.HeldSince = now;
        if (now - host.HeldSince >= FrameMicroseconds) PresentIfDue(host);
    }
    if (host.YieldsEveryFrame && now - host.LastWait >= FrameMicroseconds) {
        Wait(host, now);
        host.TakeAudioTurn();
    }
}

void ChargeInRealTime(RealTimeHost& host, uint64_t microseconds) {
    uint64_t now = host.Now();
    // Idle time earns no credit, and small charges add up: at now 5000 with an older clock, two
    // charges of 1500 give 6500 (no sleep), then 8000 (sleep).
    host.PaceClock = std::max(host.PaceClock, now) + microseconds;
    if (host.PaceClock > now + 2000) SleepInRealTime(host, host.PaceClock);
}

void SleepInRealTime(RealTimeHost& host, uint64_t until) {
    for (;;) {
        PresentIfDue(host);
        host.TakeAudioTurn();
        uint64_t now = host.Now();
        if (now >= until) break;
        uint64_t wake = std::min(until, host.AudioDueAt());
        // The 1000 floor keeps an overdue frame from making the wait zero and spinning the loop.
        if (NeedsPresent(host)) wake = std::min(wake, std::max(host.NextFrame, now + 1000));
        Wait(host, wake);
    }
}

}  // namespace hosts
