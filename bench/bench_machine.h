// The headless machine the benchmarks run on: null audio, unpaced, started once a process.
#pragma once

#include "hosts/hosts.h"
#include "pc/pc.h"

namespace benchmachine {

inline void StartHeadless() {
    static bool started = false;
    if (started) return;
    pc::MachineSettings settings;
    settings.Video = pc::VideoKind::Headless;
    settings.Audio = pc::AudioKind::Null;
    settings.Pace = false;
    hosts::StartMachine(settings);
    started = true;
}

}  // namespace benchmachine
