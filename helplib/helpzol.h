/* HELP-ZOL: opens the program's help in the desktop's viewer.
 *
 * The help is HTML shipped with the program: for a help file named NAME.CHM the page
 * Help/NAME.html beside it is shown at its index (the element "index"; any other file
 * is shown as it is), through xdg-open. The call returns once xdg-open has handed the page on (or after three
 * seconds); the viewer runs on its own. */
#ifndef ZOL_HELPLIB_HELPZOL_H
#define ZOL_HELPLIB_HELPZOL_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The results of OPENHELP. */
enum {
  OPENHELP_STARTED = 0,     /* the viewer was started */
  OPENHELP_NO_FILE = 1,     /* the help file is not there */
  OPENHELP_NO_VIEWER = 2,   /* xdg-open is not installed */
  OPENHELP_NOT_STARTED = 3, /* the viewer could not be started */
  OPENHELP_NOT_SHOWN = 4    /* xdg-open found no viewer (no desktop) */
};

/* Shows the help for `helpFile` (a path of any length). Unless the viewer was started,
 * `message` (when not null) receives the reason in the program's words, cut to
 * `messageSize` bytes with its terminating zero. */
__attribute__((visibility("default"))) int OPENHELP(const char* helpFile, char* message, size_t messageSize);

#ifdef __cplusplus
}
#endif

#endif
