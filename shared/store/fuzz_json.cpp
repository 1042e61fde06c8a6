// Feeds arbitrary bytes to the JSON reader; whatever it accepts must write as pure ASCII and
// read back as the same value, and writing that again must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "store/json.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "fuzz_json: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<store::Json> value =
      store::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  const std::string text = store::dump_json(*value);
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 127) fault("written text is not ASCII");
  }
  const std::optional<store::Json> again = store::parse_json(text);
  if (!again) fault("written text does not read back");
  if (!(*again == *value)) fault("value read back differs");
  if (store::dump_json(*again) != text) fault("second write differs from the first");
  return 0;
}
