// The yardstick of the viewer's launch: a bare SDL program that opens a window as the viewer's
// first window is opened (centred, three quarters of the desktop's height at 4:3), fills its
// surface light grey and shows it, again whenever the window is exposed (what is sent before
// the window is mapped is lost), then waits for the end. Measured by bench/floor/first_light.cpp
// beside the viewer (bench/window_figures.sh launch).
#include <SDL.h>

int main(int, char**) {
    // The plain window surface the viewer uses, without a GL renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_DisplayMode desktop{};
    int height = 525;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.h > 0) height = desktop.h * 3 / 4;
    SDL_Window* window = SDL_CreateWindow("yardstick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height * 4 / 3,
                                          height, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return 1;
    auto show = [window] {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xAA, 0xAA, 0xAA));
        SDL_UpdateWindowSurface(window);
    };
    show();
    for (SDL_Event event; SDL_WaitEvent(&event) && event.type != SDL_QUIT;) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) show();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
