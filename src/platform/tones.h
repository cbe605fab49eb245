// Short tones: the terminal bell stands in for the PC speaker.
#pragma once

using BellHook = void (*)();
void SetBellHook(BellHook hook);
void Tone(int hertz, int milliseconds);
