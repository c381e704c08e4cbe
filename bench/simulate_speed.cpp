// CPU time of the simulator for a query and its answer at 0.5 baud between two
// stations (docs/examples/query.txt: 210 s of band time).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/simulator/virtual_band.h"

namespace {

void SimulateQueryAndAnswer(benchmark::State& state) {
    std::ifstream file(VEREVAV_QUERY_SCENARIO);
    std::ostringstream text;
    text << file.rdbuf();
    const verevav::sim::Scenario scenario = verevav::sim::parseScenario(text.str());
    const auto out = std::filesystem::temp_directory_path() / "verevav-bench-simulate";
    bool answered = false;
    for (auto _ : state) {
        verevav::sim::VirtualBand band(scenario, out);
        band.runScenario();
        answered = band.transcript().text().find("A  receive: \"\\nDL1XYZ:snr=") != std::string::npos;
    }
    state.counters["answered"] = answered ? 1 : 0;
    std::filesystem::remove_all(out);
}
BENCHMARK(SimulateQueryAndAnswer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
