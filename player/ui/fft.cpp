/*
 * Computes a 512-point power spectrum in place and reduces it to 256 magnitudes. createFftState
 * must come before performFft because it fills the shared tables the transform reads;
 * computeMagnitudes does this once and keeps its state for later calls.
 */
#include "fft.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr int kFftSize = 512;
constexpr int kFftStages = 9;

unsigned int bitReversed[kFftSize];
float cosTable[kFftSize / 2];
float sinTable[kFftSize / 2];

// Reverses the nine index bits: 1 becomes 256 and 3 becomes 384.
unsigned int reverseBits(unsigned int v)
{
    unsigned int r = 0;
    for (int i = 0; i < kFftStages; ++i) {
        r = (r << 1) | (v & 1u);
        v >>= 1;
    }
    return r;
}

void fillTables()
{
    for (unsigned int i = 0; i < kFftSize; ++i)
        bitReversed[i] = reverseBits(i);
    for (int i = 0; i < kFftSize / 2; ++i) {
        const float angle = float(double(i) * 2.0 * M_PI / double(kFftSize));
        cosTable[i] = float(std::cos(double(angle)));
        sinTable[i] = float(std::sin(double(angle)));
    }
}

} // namespace

FftState* createFftState()
{
    auto* state = static_cast<FftState*>(std::malloc(sizeof(FftState)));
    if (!state)
        return nullptr;
    fillTables();
    return state;
}

void destroyFftState(FftState* state)
{
    std::free(state);
}

void performFft(const short* input, float* power, FftState* state)
{
    float* __restrict re = state->real;
    float* __restrict im = state->imag;
    for (int i = 0; i < kFftSize; ++i) {
        // Loading in bit-reversed order lets the passes work in place and end in natural order.
        re[i] = float(input[bitReversed[i]]);
        im[i] = 0.0f;
    }

    int span = 1;
    int step = kFftSize / 2;
    for (int stage = 0; stage < kFftStages; ++stage) {
        for (int j = 0; j < span; ++j) {
            // step halves as span doubles, so the table index stays below 256.
            const float c = cosTable[j * step];
            const float s = sinTable[j * step];
            for (int k1 = j; k1 < kFftSize; k1 += 2 * span) {
                const int k2 = k1 + span;
                const float tr = re[k2] * c - im[k2] * s;
                const float ti = im[k2] * c + re[k2] * s;
                // The k2 values are written first because they need the old k1 values.
                re[k2] = re[k1] - tr;
                im[k2] = im[k1] - ti;
                re[k1] = re[k1] + tr;
                im[k1] = im[k1] + ti;
            }
        }
        span <<= 1;
        step >>= 1;
    }

    for (int i = 0; i <= kFftSize / 2; ++i)
        power[i] = re[i] * re[i] + im[i] * im[i];
    // Bins 0 and 256 have no mirror bin, so their amplitude is halved, which quarters the power.
    power[0] /= 4.0f;
    power[kFftSize / 2] /= 4.0f;
}

void computeMagnitudes(short* dest, const short* samples)
{
    static FftState* state = createFftState();
    if (!state) {
        // Without a state no transform can run: report silence.
        std::memset(dest, 0, sizeof(short) * (kFftSize / 2));
        return;
    }
    float power[kFftSize / 2 + 1];
    performFft(samples, power, state);
    for (int i = 0; i < kFftSize / 2; ++i) {
        // Bin 0, the constant part, is skipped. A sine of amplitude 100 centred on a bin has root
        // 25600, and the shift gives back 100.
        const int root = int(std::sqrt(power[i + 1]));
        dest[i] = short(root >> 8);
    }
}
