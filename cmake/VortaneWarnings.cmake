# The warnings every target of ours compiles with, in VORTANE_WARNINGS; the
# artwork tool includes this too when it is built on its own.
include_guard(GLOBAL)

option(VORTANE_WERROR "Treat warnings as errors" OFF)

# Records are declared with designated initialisers that leave the host's
# fields to zero-initialisation on purpose. Conversions are spelled out:
# simulator values reach integers only through the defined conversions.
set(VORTANE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-missing-field-initializers)
if(VORTANE_WERROR)
  list(APPEND VORTANE_WARNINGS -Werror)
endif()
