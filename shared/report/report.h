// The plan report: lays a plan out as an A4 document with the header band, the contacts box,
// the phases with their numbered, word-wrapped steps, the decisions and the closing note.
// Shared by the window and the command-line tool; plain C++ with no toolkit.
#pragma once

#include "pdfw/pdf.h"
#include "plan/plan.h"

namespace report {

// Returns the unsaved A4 report of `plan`, continuing on new pages where a phase, a step or the
// decisions block would start too low; the footer (dated store::today()) is on the last page
// only. Never fails.
pdfw::Pdf layout(const plan::Plan& plan);

}  // namespace report
