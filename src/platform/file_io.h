// Files the tool writes and reads in its working directory.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Replaces the file at path with bytes, atomically: a temporary file beside it is written,
// synced and renamed over it, so a failed or interrupted save never destroys the previous file.
// The new file keeps the old one's permissions (new files: 0666 less the umask). On failure the
// reason (strerror) is left in error and the old file is untouched.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

// Opens a regular file for reading without blocking (a named pipe or a device in place of a file
// would otherwise wait in open for ever). Returns the descriptor, or -1 for anything else.
int OpenRegularFile(const std::string& path);
// The same as a stdio stream for reading bytes; nullptr for anything but a readable regular file.
std::FILE* OpenRegularFileStream(const std::string& path);

// Removes the temporary file of a save that is in progress. Async-signal-safe: called when the
// program is ended by a signal in the middle of a save.
void RemovePendingTempFile();

}  // namespace platform
