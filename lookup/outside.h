// The outside libraries of the callbook CD-ROMs and of the GOLIST database: on Linux
// each is a shared library with the same entry points (C linkage, the arguments below),
// which the user names in a setting. A call whose library is not set, cannot be loaded
// or lacks one of its entry points answers as a library that finds no database there,
// so that the look-up takes its not-found path.
//
// Paths handed to a library are Linux paths (a drive letter resolved through [Drives]);
// texts are NUL-terminated byte strings, and each buffer has the room given.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
// The Radio Amateur Callbook: a database check (status 0 = usable) and a look-up into a
// buffer of 500 bytes (status 0 = found; 1101 and -4 = not found).
using RacCheckDatabaseFormatFn = void (*)(const char* path, std::int32_t* value, std::int32_t* status);
using RacGetCallInfoFn = void (*)(const char* path, const char* key, char* buffer, std::int32_t* status);
// The QRZ CD-ROM: initialisation (-1 in use, 0 no database, other ready), a search into a
// buffer of 512 bytes (the count found), and one field of the record found into a buffer
// of 512 bytes (its length set).
using QrzInitFn = std::int16_t (*)(const char* folder);
using QrzSearchFn = std::int16_t (*)(std::int16_t option, const char* call, const char* first, const char* second,
                                     char* buffer, std::int16_t option2);
using QrzFieldFn = void (*)(std::int16_t code, char* buffer, std::int32_t* length);
// SAM: a look-up into a buffer of `size` (300) bytes; 0 = found.
using SamFindCallFn = std::int16_t (*)(const char* call, char* buffer, std::int32_t size, const char* options);
// The HamCall CD-ROM: a look-up into a buffer of `room` (1999) bytes; above 0 = found,
// -2 = no CD-ROM.
using HamCallLookupCallSignFn = std::int32_t (*)(const char* path, const char* call, std::int32_t room, char* buffer);
// GOLIST: the database folder (a 260-byte buffer; 0 = no database there), and the
// manager and full reports of a call (a 15-byte buffer) into 3000-byte buffers.
using GoSetPathFn = std::int32_t (*)(char* folder);
using GoFindFn = std::int32_t (*)(char* call, char* reply);
}

namespace zol::lookup::outside {

constexpr std::size_t RAC_BUFFER = 500;
constexpr std::size_t QRZ_BUFFER = 512;
constexpr std::size_t SAM_BUFFER = 300;
constexpr std::size_t HAMCALL_BUFFER = 1999;
constexpr std::size_t GOLIST_FOLDER_BUFFER = 260;
constexpr std::size_t GOLIST_CALL_BUFFER = 15;
constexpr std::size_t GOLIST_REPLY_BUFFER = 3000;

// Each returns the library's status or result; a buffer comes back as the text the
// library wrote, up to its first NUL and never past its room.
std::int32_t racCheckDatabaseFormat(const std::string& path, std::int32_t& value);
std::int32_t racGetCallInfo(const std::string& path, const std::string& key, std::string& buffer);
std::int16_t qrzInit(const std::string& folder);
std::int16_t qrzSearch(std::int16_t option, const std::string& call, std::string& record, std::int16_t option2);
// The length the library gives a field (unchecked) and the field's bytes (at most the
// buffer's room).
std::int32_t qrzField(std::int16_t code, const std::string& record, std::string& value);
std::int16_t samFindCall(const std::string& call, std::string& buffer);
// The SAM library is set up and loads (a library named that does not load is told once).
bool samAvailable();
std::int32_t hamCallLookupCallSign(const std::string& path, const std::string& call, std::string& buffer);
std::int32_t goSetPath(const std::string& folder);
std::int32_t goFindMgr(const std::string& call, std::string& reply);
std::int32_t goFindFull(const std::string& call, std::string& reply);

// Lets go of every library loaded (a library is loaded on first use).
void unloadLibraries();

}  // namespace zol::lookup::outside
