# Warnings for our own targets only; third-party headers come in as SYSTEM includes.
add_library(calmstead_warnings INTERFACE)
add_library(calmstead::warnings ALIAS calmstead_warnings)
target_compile_options(calmstead_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wimplicit-fallthrough -Wnull-dereference -Wformat=2
  $<$<BOOL:${CALMSTEAD_WERROR}>:-Werror>)
