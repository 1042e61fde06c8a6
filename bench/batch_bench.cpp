// Throughput of calmstead-cli --batch in process: plans per second of wall time and per second of
// CPU time (user + system, all threads), and the speed-up over one job, for a generated CSV.
// Every file goes through the atomic writer with its fsync, as in real use.
//
//   batch_bench [ROWS] [JOBS...] [--formats LIST] [--dir FOLDER]   (defaults: 10000, 1 2 4 8, text,pdf, $TMPDIR)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch.h"

namespace {

namespace fs = std::filesystem;

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Rows of every kind with a few contacts, names unique so that every row is written.
void write_input(const fs::path& path, int rows) {
  static constexpr const char* KINDS[] = {"ransomware", "bec", "malware", "databreach", "insider", "ddos", "generic"};
  std::ofstream out(path, std::ios::binary);
  out << "org,kind,contact,phone,email,insurer,contact_deputy\n";
  for (int i = 0; i < rows; ++i)
    out << "\"Client " << i << " Ltd\"," << KINDS[i % 7] << ",Duty manager,+44 20 7946 " << i % 10000
        << ",security@client" << i << ".example,\"Policy " << i << ", hotline 0800 555 0199\",Deputy " << i << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 10000;
  std::vector<unsigned> jobs;
  std::string formats = "text,pdf";
  fs::path base = fs::temp_directory_path();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--formats" && i + 1 < argc) {
      formats = argv[++i];
    } else if (a == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else if (rows == 10000 && jobs.empty() && i == 1) {
      rows = std::atoi(a.c_str());
    } else {
      jobs.push_back(static_cast<unsigned>(std::atoi(a.c_str())));
    }
  }
  if (jobs.empty()) jobs = {1, 2, 4, 8};

  std::string tmpl = (base / "calmstead-batch-bench-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path scratch = tmpl;
  const fs::path input = scratch / "rows.csv";
  write_input(input, rows);

  std::printf("%d plans as %s into %s, %u cores\n", rows, formats.c_str(), scratch.c_str(),
              std::thread::hardware_concurrency());
  std::printf("%6s %10s %12s %14s %9s %11s\n", "jobs", "wall s", "plans/s", "plans/CPU-s", "speed-up", "efficiency");
  double first_wall = 0;
  int status = 0;
  for (unsigned n : jobs) {
    const fs::path out = scratch / ("out-" + std::to_string(n));
    cli::BatchOptions options{input.string(), out.string(), cli::parse_formats(formats), n, {}, {}, false};
    std::ostringstream err;
    const double cpu0 = cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    const cli::BatchSummary summary = cli::run_batch(options, err);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = cpu_seconds() - cpu0;
    if (summary.written != static_cast<std::size_t>(rows)) {
      std::fprintf(stderr, "only %zu of %d plans written: %s\n", summary.written, rows, err.str().c_str());
      status = 1;
    }
    if (first_wall == 0) first_wall = wall;
    const double speedup = first_wall / wall;  // over the first run, normally one job
    std::printf("%6u %10.3f %12.0f %14.0f %9.2f %10.0f%%\n", n, wall, rows / wall, rows / cpu, speedup,
                100.0 * speedup * jobs.front() / n);
    std::fflush(stdout);
    // Kept until the end: deleting thousands of files just before the next run would make that
    // run's file creation pay for the deletions on some file systems.
  }
  fs::remove_all(scratch);
  return status;
}
