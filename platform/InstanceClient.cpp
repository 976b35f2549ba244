/*
 * Talks to the running instance over a Unix stream socket without Qt. connect opens a non-blocking
 * socket, and exchange writes newline-terminated lines, then reads one reply line per sent line
 * within one deadline. forward is exchange plus a trace line, and droppedWords decodes the words
 * of a reply. The fd from connect belongs to exchange or forward, which close it.
 */
#include "platform/InstanceClient.h"

#include "platform/TraceFile.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::instance {

int connect(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-filled, so a path shorter than sun_path stays NUL-terminated. One that
    // leaves no room for the NUL is refused.
    if (socketPath.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // A full backlog (EAGAIN) counts as not listening yet: callers try again.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::vector<std::string> exchange(int fd, const std::vector<std::string>& lines,
                                  std::chrono::milliseconds timeout) {
    std::vector<std::string> replies;
    if (fd < 0) return replies;
    // One deadline covers both sending and receiving, so timeout bounds the whole exchange.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto wait = [&](short events) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // False once the deadline has passed, or when poll times out or fails, and the caller then
        // stops.
        if (left.count() <= 0) return false;
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
    };
    std::string out;
    for (const std::string& line : lines) out += line + '\n';
    // Partial sends advance the offset. MSG_NOSIGNAL turns a closed peer into an error instead of
    // SIGPIPE, and a failed send still goes on to read what replies came.
    for (size_t sent = 0; sent < out.size();) {
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (!(n < 0 && (errno == EAGAIN || errno == EINTR) && wait(POLLOUT)))
            break;
    }
    std::string buffer;
    char chunk[512];
    // Complete lines are taken from the buffer before reading more. Reading stops at one reply per
    // line, or when the peer closes (recv 0), fails or runs out of time, and a trailing partial
    // line is dropped.
    while (replies.size() < lines.size()) {
        const size_t end = buffer.find('\n');
        if (end != std::string::npos) {
            replies.push_back(buffer.substr(0, end));
            buffer.erase(0, end + 1);
            continue;
        }
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0)
            buffer.append(chunk, static_cast<size_t>(n));
        else if (!(n < 0 && (errno == EAGAIN || errno == EINTR) && wait(POLLIN)))
            break;
    }
    ::close(fd);
    return replies;
}

std::string droppedWords(const std::string& reply) {
    const std::size_t space = reply.find(' ');
    // For example, a bare "DROPPED" has no words.
    if (space == std::string::npos) return "the running program did not run it";
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string words;
    for (std::size_t i = space + 1; i < reply.size(); ++i) {
        // A '%' counts only with two hex digits after it, so "no%20scanner" gives "no scanner",
        // while "50%" and "%zz" stay as written.
        const int high = i + 2 < reply.size() && reply[i] == '%' ? hex(reply[i + 1]) : -1;
        const int low = high >= 0 ? hex(reply[i + 2]) : -1;
        if (low >= 0) {
            const char byte = static_cast<char>(high * 16 + low);
            // Control characters have no place on the terminal.
            if (static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F) words += byte;
            i += 2;
        } else {
            words += reply[i];
        }
    }
    return words;
}

std::vector<std::string> forward(int fd, const std::vector<std::string>& lines,
                                 std::chrono::milliseconds timeout) {
    const auto replies = exchange(fd, lines, timeout);
    const std::string traceFile = trace_file::path();
    // An empty trace path means tracing is off, and the replies are returned untraced.
    if (traceFile.empty()) return replies;
    std::string said = "forwarded: ";
    for (size_t i = 0; i < lines.size(); ++i) said += (i ? ", " : "") + lines[i];
    said += " -> ";
    for (size_t i = 0; i < replies.size(); ++i) said += (i ? ", " : "") + replies[i];
    trace_file::appendTo(traceFile, said);
    return replies;
}

}  // namespace platform::instance
