#include "modem/fft.h"

#include <fftw3.h>

#include <cstring>
#include <mutex>
#include <new>

#include "modem/modem_constants.h"

namespace verevav {
namespace {

constexpr std::size_t kOutputBins = kFftSize / 2 + 1;

// FFTW_ESTIMATE chooses the same algorithm on every run, so decoding (and the
// simulator built on it) gives the same result every time.
fftwf_plan sharedPlan() {
    static std::once_flag once;
    static fftwf_plan plan = nullptr;
    std::call_once(once, [] {
        float* in = fftwf_alloc_real(kFftSize);
        fftwf_complex* out = fftwf_alloc_complex(kOutputBins);
        plan = fftwf_plan_dft_r2c_1d(kFftSize, in, out, FFTW_ESTIMATE);
        fftwf_free(in);
        fftwf_free(out);
    });
    return plan;
}

}  // namespace

RealFft::RealFft()
    : input_(fftwf_alloc_real(kFftSize)),
      output_(reinterpret_cast<std::complex<float>*>(fftwf_alloc_complex(kOutputBins))) {
    if (!input_ || !output_) throw std::bad_alloc();
    std::memset(input_, 0, sizeof(float) * kFftSize);
    std::memset(static_cast<void*>(output_), 0, sizeof(std::complex<float>) * kOutputBins);
    sharedPlan();
}

RealFft::~RealFft() {
    fftwf_free(input_);
    fftwf_free(output_);
}

void RealFft::execute() {
    fftwf_execute_dft_r2c(sharedPlan(), input_, reinterpret_cast<fftwf_complex*>(output_));
}

}  // namespace verevav
