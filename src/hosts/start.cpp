// The host chosen once, at the start: the one that shows the PC, or the headless host.
#include "hosts/hosts.h"

namespace hosts {

namespace {
#ifdef __EMSCRIPTEN__
const pc::Host& ShowingHost = WebHost;
#else
const pc::Host& ShowingHost = WindowHost;
#endif
}  // namespace

void StartMachine(const pc::MachineSettings& settings) {
    if (settings.Video == pc::VideoKind::Window) {
        if (pc::StartMachine(settings, ShowingHost)) return;
        // No display: the machine has no EGA/VGA adapter, as on a text-only PC.
        pc::MachineSettings textOnly = settings;
        textOnly.Video = pc::VideoKind::None;
        if (textOnly.Audio == pc::AudioKind::Sdl) textOnly.Audio = pc::AudioKind::Null;
        textOnly.Pace = false;
        pc::StartMachine(textOnly, HeadlessHost);
        return;
    }
    pc::StartMachine(settings, HeadlessHost);
}

}  // namespace hosts
