#pragma once

// The client side of the single instance (platform/SingleInstance.h) on
// plain sockets: no Qt, no event loop, so that a later process can hand
// over before it loads a GUI.

#include <chrono>
#include <string>
#include <vector>

namespace platform::instance {

// The running instance's socket in the private runtime folder.
inline constexpr const char* kSocketName = "instance.socket";

// A connection to the running instance's socket, or -1 when nobody listens
// there (yet).
int connect(const std::string& socketPath);

// Sends the lines (without '\n') on fd and returns the replies that came
// within timeout, fewer when the running instance did not answer them all.
// Closes fd.
std::vector<std::string> exchange(int fd, const std::vector<std::string>& lines,
                                  std::chrono::milliseconds timeout);

// The words of a reply "DROPPED WORDS" (percent-encoded UTF-8), decoded;
// a reply without words gets a sentence of its own.
std::string droppedWords(const std::string& reply);

// exchange(), traced (platform/TraceFile.h) as
// "forwarded: LINE, LINE -> REPLY, REPLY": how a later process hands over.
std::vector<std::string> forward(int fd, const std::vector<std::string>& lines,
                                 std::chrono::milliseconds timeout);

}  // namespace platform::instance
