// Frames written as PNG files.
#pragma once

#include <SDL.h>

#include <string>

namespace ct {

// Reads the renderer's current target (w x h pixels) as RGB; null on failure.
SDL_Surface* readTarget(SDL_Renderer* renderer, int w, int h);

// Writes a frame (and frees it; null = it could not be read); a failure is logged.
bool savePng(SDL_Surface* frame, const std::string& path);

}  // namespace ct
