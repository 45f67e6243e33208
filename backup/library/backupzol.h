/* The zip functions of the backup program, for any program that backs a logbook up or
 * restores it: the same backup and restore as WIN-ZOL's File menu, with its boxes.
 *
 * Texts are zero-terminated; an out-text is cut to its given size with its terminating
 * zero. A folder is given with its trailing "/". */
#ifndef ZOL_BACKUP_LIBRARY_BACKUPZOL_H
#define ZOL_BACKUP_LIBRARY_BACKUPZOL_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZOL_BACKUP_EXPORT __attribute__((visibility("default")))

/* Writes the archive of logbook `logName` kept in `logFolder`, its award files and the
 * settings files; the result is told in a box. */
ZOL_BACKUP_EXPORT void ZIPLOG(const char* zipPath, const char* logFolder, const char* logName);
/* ZIPLOG without a box: the result line goes to `result`. */
ZOL_BACKUP_EXPORT void ZIPLOGQUIET(const char* zipPath, const char* logFolder, const char* logName,
                                   char* result, size_t resultSize);
/* The logbook name stored first in the archive, or "" when the archive cannot be read. */
ZOL_BACKUP_EXPORT void UNZIPNAME(const char* zipPath, char* name, size_t nameSize);
/* Restores the logbook files into `logFolder` and then the award files; told in a box. */
ZOL_BACKUP_EXPORT void UNZIPLOG(const char* zipPath, const char* logFolder);
/* Restores the settings files into the program folder; told in a box. The second text is
 * not used (the settings go into no other folder). */
ZOL_BACKUP_EXPORT void UNZIPINI(const char* zipPath, const char* unused);
/* The backup program's command line: "backup logName [outPath]"; 0 when the archive was
 * written, else 255. */
ZOL_BACKUP_EXPORT int WINMAIN(int argc, const char* const* argv);

#ifdef __cplusplus
}
#endif

#endif
