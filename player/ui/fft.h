#pragma once

// A fixed 512-point radix-2 Fourier transform over signed 16-bit samples and
// the magnitude function of the spectrum analyser. Plain numeric code: the
// lookup tables are process-wide and only the GUI thread runs it.

// 512 real parts followed by 512 imaginary parts (4096 bytes).
struct FftState {
    float real[512];
    float imag[512];
};

// Allocates a state and fills the lookup tables; null when out of memory.
FftState* createFftState();
// Transforms 512 samples and writes 257 power values (indexes 0..256).
void performFft(const short* input, float* power, FftState* state);
// Frees a state; null does nothing.
void destroyFftState(FftState* state);
// Writes 256 magnitudes for the 512 samples given.
void computeMagnitudes(short* dest, const short* samples);
