// libFuzzer harness: arbitrary bytes as text for paragraph() and text(). Every operator line
// must stay one line of printable ASCII, and the serialised file must hold together: each
// cross-reference entry points at its object, each /Length matches its stream, startxref
// points at the table. A sample of the documents also goes through qpdf --check.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pdfw/pdf.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "invariant broken: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void check_lines(const pdfw::Pdf& pdf) {
  for (const auto& page : pdf.pages()) {
    std::size_t breaks = 0;
    for (const char c : page.stream()) {
      if (c == '\n') {
        ++breaks;
      } else if (c < 32 || c > 126) {
        fail("operator line is not printable ASCII:", page.stream());
      }
    }
    if (page.size() != (page.size() == 0 ? 0 : breaks + 1)) fail("line count does not match the stream");
  }
}

void check_file(const std::string& bytes, const pdfw::Pdf& pdf) {
  const auto startxref = bytes.rfind("startxref\n");
  if (startxref == std::string::npos) fail("no startxref");
  const std::size_t xref = std::strtoull(bytes.c_str() + startxref + 10, nullptr, 10);
  if (bytes.compare(xref, 5, "xref\n") != 0) fail("startxref does not point at the table");
  const std::size_t objects = 6 + 2 * pdf.pages().size();
  std::size_t entry = bytes.find('\n', xref + 5) + 1 + 20;  // past the subsection line and free entry
  for (std::size_t n = 1; n <= objects; ++n, entry += 20) {
    const std::size_t offset = std::strtoull(bytes.c_str() + entry, nullptr, 10);
    const std::string head = std::to_string(n) + " 0 obj\n";
    if (bytes.compare(offset, head.size(), head) != 0) fail("xref entry does not point at its object", head);
    if (n >= 7 && n % 2 == 1) {
      const std::size_t length = std::strtoull(bytes.c_str() + offset + head.size() + 11, nullptr, 10);
      const std::size_t data = bytes.find(">>\nstream\n", offset) + 10;
      if (bytes.compare(data + length, 10, "\nendstream") != 0) fail("/Length does not match", head);
      if (length != pdf.pages()[(n - 7) / 2].stream().size()) fail("stream is not the page", head);
    }
  }
}

void check_with_qpdf(const std::string& bytes) {
  char path[] = "/tmp/calmstead-fuzz-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  if (written) {
    const std::string cmd = std::string("qpdf --check ") + path + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ::unlink(path);
    if (status != 0) fail("qpdf --check rejected the document");
  } else {
    ::unlink(path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The first four bytes choose the geometry and font; the rest is the text.
  static constexpr const char* FONTS[] = {"F1", "F2", "F3", "F4", "F9"};
  static constexpr const char* ALIGN[] = {"left", "right", "center"};
  const double max_width = data[0] * 2.5;
  const double font_size = 1 + data[1] % 32 * 0.5;
  const char* font = FONTS[data[2] % 5];
  const char* align = ALIGN[data[3] % 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

  pdfw::Pdf pdf;
  const double y = pdf.paragraph(48, 100, max_width, text, font, font_size);
  if (y < 100) fail("paragraph moved upwards");
  pdf.add_page().text(300, 400, text, font, font_size, pdfw::AMBER, align);
  pdf.header(text, text, text, text);
  check_lines(pdf);
  const std::string bytes = pdf.build();
  check_file(bytes, pdf);
  if (pdf.build() != bytes) fail("build is not repeatable");

  static unsigned runs = 0;
  if (++runs % 4096 == 1) check_with_qpdf(bytes);
  return 0;
}
