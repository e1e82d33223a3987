// The window host of the Windows edition, until its window is in: no window opens, and the
// viewer goes on as on a PC without EGA or VGA.
#include "hosts/hosts.h"

namespace hosts {

const pc::Host WindowHost = {
    [] { return false; },
    [] {},
    [] {},
    [] { return uint64_t{0}; },
    [](uint64_t) {},
    [](uint64_t) {},
    [] {},
    [] {},
    [](pc::AudioRenderer, int) { return pc::AudioPath::Muted; },
    [] {},
    [] {},
    [] {},
    [](int, const std::string&) {},
};

}  // namespace hosts
