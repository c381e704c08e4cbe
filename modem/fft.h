#pragma once
// The receiver's 16384-point real FFT (FFTW, single precision). The plan is
// made once per process and shared; each user owns its own aligned buffers.

#include <complex>
#include <cstddef>

namespace verevav {

class RealFft {
public:
    RealFft();
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    float* input() { return input_; }  // 16384 samples
    // Bins 0..8192 of X[k] = sum x[n] e^(-2 pi i k n / 16384), valid after execute().
    const std::complex<float>* output() const { return output_; }
    void execute();

private:
    float* input_;
    std::complex<float>* output_;
};

}  // namespace verevav
