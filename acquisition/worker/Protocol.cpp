/*
 * Frames messages as a header of type and payload length, in the machine's own order, followed by
 * the payload, and reassembles them when reading. send writes one frame whole; Inbox reads with
 * fill, buffers through feed and hands out complete frames with next.
 */
#include "acquisition/worker/Protocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace acquisition::wire {

namespace {
struct Header {
    std::uint32_t type;
    std::uint32_t length;
};
}  // namespace

bool send(int fd, Msg type, std::string_view payload) {
    std::string frame(sizeof(Header) + payload.size(), '\0');
    const Header h{static_cast<std::uint32_t>(type), static_cast<std::uint32_t>(payload.size())};
    std::memcpy(frame.data(), &h, sizeof h);
    std::memcpy(frame.data() + sizeof h, payload.data(), payload.size());
    std::size_t done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A zero or failed write means the other end is gone; MSG_NOSIGNAL turns a closed peer
        // into an error here rather than SIGPIPE.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool Inbox::next(Msg* type, std::string* payload) {
    const std::size_t have = buf_.size() - start_;
    if (oversized_ || have < sizeof(Header)) return false;
    Header h;
    std::memcpy(&h, buf_.data() + start_, sizeof h);
    // An announced length over the limit latches oversized_ and drops the buffer: the stream
    // cannot be resynchronised, so next and feed refuse everything after it.
    if (h.length > max_) {
        oversized_ = true;
        buf_.clear();
        start_ = 0;
        return false;
    }
    if (have < sizeof h + h.length) return false;
    *type = static_cast<Msg>(h.type);
    payload->assign(buf_, start_ + sizeof h, h.length);
    start_ += sizeof h + h.length;
    if (start_ == buf_.size()) {
        buf_.clear();
        start_ = 0;
    }
    return true;
}

void Inbox::feed(std::string_view bytes) {
    // Nothing after an oversized message is kept.
    if (oversized_) return;
    // The consumed prefix is erased here rather than in next, so a run of next calls moves no
    // bytes.
    if (start_ > 0) {
        buf_.erase(0, start_);
        start_ = 0;
    }
    buf_.append(bytes);
}

Inbox::Fill Inbox::fill() {
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Fill::Empty;
        if (n <= 0) return Fill::Closed;
        feed({chunk, static_cast<std::size_t>(n)});
        return Fill::Data;
    }
}

}  // namespace acquisition::wire
