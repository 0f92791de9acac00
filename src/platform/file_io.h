// Files the tool writes and reads in its working directory.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// The name under which a file is found. The files come from a system whose names are blind to
// case, so a user types "VEXA" for VEXA.PAR and programs ask for "VEXA.CFG" beside a
// "vexa.cfg": when no entry of the exact name exists (a link that leads nowhere counts as one),
// the one entry of the same directory (not a sub-directory) whose name differs only in the case
// of ASCII letters is taken. With no such entry, or several, the name is returned unchanged.
std::string FindFileName(const std::string& path);

// Replaces the file at path with bytes as an overwrite by the user would, without its risk:
// - the name is found as FindFileName finds it, and a symbolic link is followed to the file it
//   names, which is the one replaced (its directory holds the temporary file);
// - a file that the user could not open for writing is refused (EACCES, as open gives it);
// - the new contents are written to a temporary file, synced and renamed over the old one, so
//   a failed or interrupted save never destroys the previous file; it keeps the old file's
//   mode, owner and group (new files: 0666 less the umask);
// - where no temporary file can be made (a directory the user may not write), or the owner or
//   group could not be kept by a new file, the existing file is written in place (truncated,
//   written, synced).
// On failure the reason (strerror) is left in error; a refused file is untouched.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

// Whether ReplaceFile can be expected to write path, asked before any work is done: not a
// directory; a file that is there and writable, or else its directory there and writable. False
// with the reason ("is a directory", or strerror).
bool CanWriteFile(const std::string& path, std::string& reason);

// Opens a regular file for reading without blocking (a named pipe or a device in place of a file
// would otherwise wait in open for ever), under the name FindFileName finds. Returns the
// descriptor, or -1 for anything else.
int OpenRegularFile(const std::string& path);
// The same as a stdio stream for reading bytes; nullptr for anything but a readable regular file.
std::FILE* OpenRegularFileStream(const std::string& path);

// Writes bytes to stdout exactly as they are (a file's contents, its own line ends kept: no
// translation of "\n" into "\r\n" on a system whose stdout is text) and flushes. False with the
// reason (strerror) in error.
bool WriteStdoutBytes(std::string_view bytes, std::string& error);

// Writes a message for the user, UTF-8, to stderr. A Windows console is given it as characters,
// since its code page is the OEM one and not UTF-8; a file or pipe gets the UTF-8 bytes.
void WriteErrorText(std::string_view text);

// Where the program was started with stdin, stdout or stderr closed, puts a descriptor on the
// empty slot that takes no writes: a device or file opened later would otherwise get the slot,
// and what is printed would go into it. Writes to such a stream then fail as on a closed one.
void GuardStandardStreams();

// Removes the temporary file of a save that is in progress. Async-signal-safe: called when the
// program is ended by a signal in the middle of a save.
void RemovePendingTempFile();

}  // namespace platform
