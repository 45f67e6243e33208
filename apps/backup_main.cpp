// BACKUP: backs one logbook up into a zip archive, for scripts and scheduled jobs. The
// work is done by the backup library, which other programs call for the same archives.
#include "backup/library/backupzol.h"

int main(int argc, char** argv) { return WINMAIN(argc, argv); }
